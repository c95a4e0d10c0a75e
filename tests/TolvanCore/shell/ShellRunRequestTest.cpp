/*
 * Checks ShellRunRequest in three ways: its JSON form, the make factory that turns empty folder
 * and service texts into absent ones, and target, which joins root, folder and service into one
 * text.
 */
#include "TolvanCore/shell/ShellRunRequest.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(ShellRunRequestCoding, RoundTripsAndKeepsEmptyTexts) {
    EXPECT_EQ(encodeJson(ShellRunRequest{"app", "web", "ls", 5, "db"}),
              R"({"command":"ls","dir":"web","root":"app","service":"db","timeout":5})");
    const ShellRunRequest cases[] = {{"app", std::nullopt, "ls"}, {"app", "", "ls", std::nullopt, ""}};
    for (const auto& c : cases) EXPECT_EQ(decodeJson<ShellRunRequest>(encodeJson(c)), c);
    EXPECT_THROW(decodeJson<ShellRunRequest>(R"({"root":"app"})"), DecodeError);
}

TEST(ShellRunRequest, MakeDropsEmptyFolderAndService) {
    const auto request = ShellRunRequest::make("app", "", "make test", std::nullopt, "");
    EXPECT_EQ(request, (ShellRunRequest{"app", std::nullopt, "make test", std::nullopt, std::nullopt}));
    EXPECT_EQ(encodeJson(request), R"({"command":"make test","root":"app"})");
    EXPECT_EQ(encodeJson(ShellRunRequest::make("app", std::nullopt, "ls", 30, std::nullopt)),
              R"({"command":"ls","root":"app","timeout":30})");
    EXPECT_EQ(ShellRunRequest::make("app", "web", "ls", {}, "db"), (ShellRunRequest{"app", "web", "ls", {}, "db"}));
    // Decoding keeps an empty folder as it was sent; the change to absent happens in make, not in
    // the decoder.
    EXPECT_EQ(decodeJson<ShellRunRequest>(R"({"command":"ls","dir":"","root":"app"})").dir, std::string());
}

TEST(ShellRunRequest, TargetText) {
    using namespace std::string_literals;
    const struct {
        std::optional<std::string> dir;
        std::optional<std::string> service;
        // The folder follows a slash, the service a NUL byte and "@", and an empty one adds
        // nothing. The s suffix on the expected texts matters: read as a plain C string,
        // "app\0@db" would end after "app".
        std::string expected;
    } cases[] = {
        {"web", std::nullopt, "app/web"},
        {std::nullopt, "db", "app\0@db"s},
        {"", std::nullopt, "app"},
        {std::nullopt, std::nullopt, "app"},
        {"a/b", std::nullopt, "app/a/b"},
        {"a/b", "web", "app/a/b\0@web"s},
        {"a", "", "app/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ShellRunRequest::target("app", c.dir, c.service), c.expected);
    }
}

}  // namespace
}  // namespace tolvan
