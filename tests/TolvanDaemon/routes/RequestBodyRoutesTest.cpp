// Bodies a route cannot read, sent to a running box: each is refused as the
// client's own mistake, in a few words that never repeat a long piece of what
// was sent.

#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::RunningBox;
using Door = RunningBox::Door;

// A recent list of one entry, with one of its keys replaced.
std::string recentWith(const std::string& key, const Json& value) {
    Json list = encodeJsonValue(std::vector<RecentItem>{
        {.id = "a", .kind = RecentItem::Kind::Sql, .title = "query", .openedAt = Timestamp{1'000'000}}});
    // The rest of the record stays as the encoder wrote it, so the replaced key alone makes the
    // body unreadable. A key the record lacks is added by this assignment.
    list[0][key] = value;
    return dumpJson(list);
}

TEST(RequestBodyRoutes, UnreadableBodiesAreInvalidAndNotEchoed) {
    RunningBox box;
    // Long runs of a single character make an echo easy to find: any quoted piece of the body is
    // itself a run of that character.
    const std::string digits(100'000, '7');
    const std::string letters(100'000, 'q');
    // Here the long text is an object's key, not a value, so an error that names the key it
    // stopped at is covered too.
    Json longKey = Json::object();
    longKey[letters] = 1;
    const struct Case {
        const char* name;
        const char* method;
        const char* target;
        std::string body;
    } cases[] = {
        {"a number past double", "POST", "/v1/db/nope/query", R"({"sql":"select 1","limit":1e999999})"},
        {"a 100,000-digit integer", "POST", "/v1/db/nope/query", R"({"sql":"select 1","limit":)" + digits + "}"},
        {"an overflowing parameter", "POST", "/v1/db/nope/export",
         R"({"sql":"select 1","format":"csv","params":[1e999999]})"},
        {"an unterminated text", "POST", "/v1/db/nope/query", R"({"sql":")" + letters},
        {"a control character after a long text", "POST", "/v1/db/nope/query", R"({"sql":")" + letters + "\x01\"}"},
        {"a long UUID", "POST", "/v1/db/nope/query", R"({"sql":"select 1","write":{"apply":")" + letters + R"("}})"},
        {"a long format", "POST", "/v1/db/nope/export", R"({"sql":"select 1","format":")" + letters + R"("})"},
        {"a long kind", "PUT", "/v1/recent", recentWith("kind", letters)},
        {"a long date", "PUT", "/v1/recent", recentWith("openedAt", letters)},
        {"a long payload key", "PUT", "/v1/recent", recentWith("payload", longKey)},
        {"half a million levels of lists", "POST", "/v1/db/nope/query", std::string(500'000, '[') + "]"},
        {"half a million levels of objects", "PUT", "/v1/recent", std::string(500'000, '{')},
    };
    // Each body is sent to the same box through both doors, so the daemon also has to survive
    // every earlier one, the deeply nested lists included, to answer the next.
    for (const Case& c : cases) {
        for (Door door : {Door::Device, Door::Admin}) {
            SCOPED_TRACE(std::string(c.name) + " from the " + testing::doorName(door));
            const auto answer = box.request(door, c.method, c.target, c.body);
            // The printed text is cut so that a failure which does echo the body cannot flood the
            // test's output with 100,000 characters.
            ASSERT_EQ(answer.status, 400) << answer.body.substr(0, 300);
            const Json error = parseJson(answer.body)["error"];
            EXPECT_EQ(error["code"], "invalid");
            const std::string message = error["message"].get<std::string>();
            EXPECT_LE(message.size(), 200u) << message.substr(0, 300);
            // These searches run for every case, not just for the one whose body holds the text.
            EXPECT_EQ(message.find("e999999"), std::string::npos) << message;
            // A run of 60 counts as an echo: a message may quote up to 59 of the characters, but
            // no more.
            EXPECT_EQ(message.find(std::string(60, '7')), std::string::npos) << message.substr(0, 300);
            EXPECT_EQ(message.find(std::string(60, 'q')), std::string::npos) << message.substr(0, 300);
            // The whole answer is bounded as well as the message, so the sent text cannot come
            // back in another field.
            EXPECT_LE(answer.body.size(), 300u);
        }
    }
}

}  // namespace
}  // namespace tolvan
