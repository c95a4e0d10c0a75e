/*
 * Checks ShellRecent, a history of commands grouped in byOwner under the part of the root before
 * "--", so a repository and its worktrees share a list. add puts an entry at the front, replaces
 * an equal one and trims the list, while entries merges the lists of several roots into one
 * answer, newest first. The helper entry builds the input, and commands reduces results to
 * "root:command" so that whole orders can be compared.
 */
#include "TolvanCore/shell/ShellRecent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

ShellRecentEntry entry(std::string root, std::string command, std::int64_t at,
                       std::optional<std::string> dir = std::nullopt,
                       std::optional<std::string> service = std::nullopt) {
    return {.root = std::move(root),
            .dir = std::move(dir),
            .service = std::move(service),
            .command = std::move(command),
            .at = Timestamp{at}};
}

// Leaves out folder, service and time, so entries that differ in those look alike in the result.
std::vector<std::string> commands(const std::vector<ShellRecentEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.root + ":" + e.command);
    return out;
}

// A single dash belongs to the name, and a root that begins with the double dash has an empty
// owner.
TEST(RootOwner, IsThePartBeforTheFirstDoubleDash) {
    const struct Case {
        const char* root;
        const char* owner;
    } cases[] = {{"app", "app"}, {"app--fix", "app"}, {"app--fix--2", "app"}, {"--x", ""}, {"a-b", "a-b"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(rootOwner(c.root), c.owner);
    }
}

TEST(ShellRecent, AddReplacesTheSameCommandInTheSamePlace) {
    ShellRecent recent;
    recent.add(entry("app", "make test", 1));
    recent.add(entry("app", "make test", 2));
    ASSERT_EQ(recent.byOwner["app"].size(), 1u);
    EXPECT_EQ(recent.byOwner["app"][0].at, Timestamp{2});

    // An absent folder and an empty one are the same place.
    recent.add(entry("app", "ls", 3));
    recent.add(entry("app", "ls", 4, ""));
    // A service, a worktree or leading blanks make another entry.
    recent.add(entry("app", "ls", 5, std::nullopt, "web"));
    recent.add(entry("app--fix", "ls", 6));
    recent.add(entry("app", " ls", 7));
    // The first "app:ls" is the one with service "web", the second the entry at time 4. That one
    // replaced the entry at time 3 as a whole, so its folder is now "" and no longer absent.
    EXPECT_EQ(commands(recent.byOwner["app"]),
              (std::vector<std::string>{"app: ls", "app--fix:ls", "app:ls", "app:ls", "app:make test"}));
    EXPECT_EQ(recent.byOwner["app"][3].dir, std::optional<std::string>(""));
}

TEST(ShellRecent, KeepsFiftyPerOwner) {
    ShellRecent recent;
    recent.add(entry("lib", "make", 0));
    // 51 commands go in, so "echo 1" falls out; lib has its own list and keeps its older entry.
    for (int i = 1; i <= 51; ++i) recent.add(entry("app", "echo " + std::to_string(i), i));
    ASSERT_EQ(recent.byOwner["app"].size(), ShellRecent::kLimit);
    EXPECT_EQ(recent.byOwner["app"].front().command, "echo 51");
    EXPECT_EQ(recent.byOwner["app"].back().command, "echo 2");
    EXPECT_EQ(recent.byOwner["lib"].size(), 1u);
}

// Here commands are compared by text alone, unlike in add: for app, "ls" at 4 hides the "ls" with
// service "web" at 3, and "make test" in the worktree at 2 hides the one at 1. With lib added, its
// "make test" at 6 hides that one as well.
TEST(ShellRecent, EntriesJoinOwnersNewestFirstOncePerCommand) {
    ShellRecent recent;
    recent.add(entry("app", "make test", 1));
    recent.add(entry("app--fix", "make test", 2));
    recent.add(entry("app", "ls", 3, std::nullopt, "web"));
    recent.add(entry("app", "ls", 4));
    recent.add(entry("lib", "cargo build", 5));
    recent.add(entry("lib", "make test", 6));

    const struct Case {
        const char* name;
        std::vector<std::string> roots;
        std::vector<std::string> answer;
    } cases[] = {
        {"the repository", {"app"}, {"app:ls", "app--fix:make test"}},
        {"a worktree reads its repository's list", {"app--fix"}, {"app:ls", "app--fix:make test"}},
        {"an owner named twice is read once", {"app", "app--fix", "app"}, {"app:ls", "app--fix:make test"}},
        {"two owners, the newest run of a command wins",
         {"app", "lib"},
         {"lib:make test", "lib:cargo build", "app:ls"}},
        {"no roots", {}, {}},
        {"an unknown root", {"nope"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commands(recent.entries(c.roots)), c.answer);
    }
}

TEST(ShellRecent, AnswersTheFiftyNewestOfTwoOwners) {
    ShellRecent recent;
    // Each list holds 40 entries, so the limit of 50 acts on the merged answer, not on a list. The
    // oldest time kept is 30 = 2 * 15, hence a15.
    for (int i = 0; i < 40; ++i) {
        recent.add(entry("a", "a" + std::to_string(i), 2 * i));
        recent.add(entry("b", "b" + std::to_string(i), 2 * i + 1));
    }
    const auto answer = recent.entries({"a", "b"});
    ASSERT_EQ(answer.size(), 50u);
    EXPECT_EQ(answer.front().command, "b39");
    EXPECT_EQ(answer.back().command, "a15");  // times 79 down to 30
}

TEST(ShellRecentCoding, GoldenFormAndTolerantReading) {
    ShellRecent recent;
    recent.add(entry("app", "make", 0, "web", "db"));
    EXPECT_EQ(encodeJson(recent, false),
              R"({"byOwner":{"app":[{"at":"1970-01-01T00:00:00.000Z","command":"make","dir":"web","root":"app",)"
              R"("service":"db"}]}})");
    EXPECT_EQ(decodeJson<ShellRecent>(encodeJson(recent, false)), recent);

    const ShellRecent read = decodeJson<ShellRecent>(
        R"({"byOwner":{"app":[{"at":"1970-01-01T00:00:00.000Z","command":"ls","dir":null,"root":"app","x":1}]}})");
    EXPECT_EQ(read.byOwner.at("app")[0].dir, std::nullopt);
    EXPECT_EQ(encodeJson(read, false),
              R"({"byOwner":{"app":[{"at":"1970-01-01T00:00:00.000Z","command":"ls","root":"app"}]}})");

    // One bad entry refuses the whole history, and so does a missing byOwner, while the unknown
    // key "x" above was ignored.
    for (const char* broken : {"{}", R"({"byOwner":{"app":[{"command":"ls","root":"app"}]}})",
                               R"({"byOwner":{"app":[{"at":"yesterday","command":"ls","root":"app"}]}})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(decodeJson<ShellRecent>(broken), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
