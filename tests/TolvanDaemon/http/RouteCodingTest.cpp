/*
 * Checks both directions of JSON in a route, with APIError as the sample record: decodeBody reads
 * a request body into one, and jsonResponse writes one or a list of them.
 */
#include "TolvanDaemon/http/RouteCoding.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(RouteCoding, DecodesBodiesAndRefusesBadOnesAsInvalid) {
    const struct {
        const char* body;
        std::optional<APIError> decoded;
        const char* refusal;  // a part of the refusal's message
    } cases[] = {
        {R"({"code":"x","message":"m","extra":1})", APIError("x", "m"), nullptr},
        {R"({"code":"x"})", std::nullopt, "message"},
        {R"({"code":1,"message":"m"})", std::nullopt, "code"},
        {"{", std::nullopt, "not valid JSON"},
        {"", std::nullopt, "not valid JSON"},
        {"[]", std::nullopt, "APIError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const RequestContext ctx(RequestData{"POST", "/", {}, c.body});
        try {
            const auto got = decodeBody<APIError>(ctx);
            // Here and in the catch, the assertion ends the test before a row's empty half is
            // used: a refused row has no decoded value to compare, and a good row's refusal is
            // null, which find must not be given.
            ASSERT_TRUE(c.decoded.has_value());
            EXPECT_EQ(got, *c.decoded);
        } catch (const DaemonError& e) {
            ASSERT_FALSE(c.decoded.has_value()) << e.message();
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            EXPECT_NE(e.message().find(c.refusal), std::string::npos) << e.message();
        }
    }
}

TEST(RouteCoding, EncodesRecordsAndListsWithSortedKeys) {
    APIError error("not_found", "no repo");
    // A set optional field appears in its sorted place, between code and message; an unset one is
    // left out, not written as null.
    error.detail = "d";
    EXPECT_EQ(jsonResponse(error).body, R"({"code":"not_found","detail":"d","message":"no repo"})");
    const Response list = jsonResponse(std::vector<APIError>{APIError("a", "1"), APIError("b", "2")}, 202);
    EXPECT_EQ(list.status, 202);
    EXPECT_EQ(list.body, R"([{"code":"a","message":"1"},{"code":"b","message":"2"}])");
}

}  // namespace
}  // namespace tolvan
