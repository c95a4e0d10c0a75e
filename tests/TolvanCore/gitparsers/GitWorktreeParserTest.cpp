/*
 * Checks how the text of a git worktree list becomes GitWorktree records, and which paths count as
 * an agent's. Real lists come from fixtures and odd block shapes from a table of literals. Both
 * are cut down by seen() to the fields under test, so one vector comparison covers values, count
 * and order. The last test takes a parsed record through JSON and back, then cuts worktree ids
 * down to the id of their main checkout.
 */
#include "TolvanCore/gitparsers/GitWorktreeParser.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "tests/support/GitFixtures.h"

namespace tolvan {
namespace {

using namespace std::string_literals;

// Has to match the HEAD line of the main checkout in the worktrees.z fixture; a new fixture needs
// a new value here and in the literal for trees[3].
const std::string kHead = "3baee6b5b1180dc8f6f10ad2d5030cd5e97ddde4";

// The part of a GitWorktree that the tables compare; head and repo are left out and checked on
// their own. Rows fill it by position, so the field order matters, and missing comes last with a
// default so that only rows for missing worktrees have to name it.
struct Seen {
    std::string id;
    std::string name;
    std::string path;
    std::optional<std::string> branch;
    bool isMain;
    bool isAgent;
    bool locked;
    bool missing = false;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const std::vector<GitWorktree>& trees) {
    std::vector<Seen> out;
    for (const auto& t : trees)
        out.push_back({t.id, t.name, t.path, t.branch, t.isMain, t.isAgent, t.locked, t.missing});
    return out;
}

// The main checkout takes the bare repo id, and a linked one adds two hyphens and a slug of its
// folder name. Login and login both give the slug login, so the later one in the list becomes
// falcon--login-2. The line feed inside the last folder name stays in name and path but turns into
// a hyphen in the id.
TEST(GitWorktreeParser, ReadsARealListWithNulEndedLines) {
    const auto trees = GitWorktreeParser::parse(testing::gitFixture("worktrees.z"), "falcon");
    const std::vector<Seen> expected = {
        {"falcon", "history", "/src/history", "main", true, false, false},
        {"falcon--history-t1", "history-t1", "/src/.agents/worktrees/history-t1", "agent-t1", false, true, false},
        {"falcon--login", "Login", "/src/Login", "login-caps", false, false, false},
        {"falcon--history-detached", "history-detached", "/src/history-detached", std::nullopt, false, false, false},
        {"falcon--history-gone", "history-gone", "/src/history-gone", "gone", false, false, false, true},
        {"falcon--history-login", "history-login", "/src/history-login", "login", false, false, true},
        {"falcon--login-2", "login", "/src/login", "login-lower", false, false, false},
        {"falcon--new-line", "new\nline", "/src/new\nline", "newline", false, false, false},
    };
    EXPECT_EQ(seen(trees), expected);
    EXPECT_EQ(trees[0].head, kHead);
    EXPECT_EQ(trees[3].head, "7b8c7095046601a36e1f5755b84309df01940451");
    for (const auto& t : trees) EXPECT_EQ(t.repo, "falcon");
}

TEST(GitWorktreeParser, ReadsTheLineFeedFormAsGitWritesIt) {
    // Without -z a folder name with a line feed cannot be told from a line
    // of its own: git's list is then read as it stands.
    const auto trees = GitWorktreeParser::parse(testing::gitFixture("worktrees.txt"), "falcon");
    ASSERT_EQ(trees.size(), 8u);
    EXPECT_EQ(trees[6].path, "/src/login");
    EXPECT_EQ(trees[7].path, "/src/new");
    const auto z = GitWorktreeParser::parse(testing::gitFixture("worktrees.z"), "falcon");
    // Stops before index 7, the folder with the line feed: there the two forms differ, as this one
    // cuts the path to /src/new.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(trees[i], z[i]) << i;
}

// Each row feeds one list text and expects the records in result order. Bare entries yield no
// record, and the first entry that is neither bare nor missing becomes the main checkout and moves
// to the front: with /gone listed before /x, /x still comes first. Only refs/heads/ is stripped
// from a branch, so other/ref stays whole, and unknown keys are passed over. The NUL row needs its
// s suffix, since a plain literal would end at the first NUL.
TEST(GitWorktreeParser, ReadsBlocksOfEveryShape) {
    // Git prints an all-zero id as HEAD for a branch with no commit yet; the parser must turn it
    // into an empty head.
    const std::string zeros(40, '0');
    const struct {
        const char* name;
        std::string output;
        std::vector<Seen> expected;
    } cases[] = {
        {"empty", "", {}},
        {"main and a sibling",
         "worktree /src/app\nHEAD 1\nbranch refs/heads/main\n\nworktree /src/app-login\nHEAD 2\nbranch "
         "refs/heads/login\n",
         {{"falcon", "app", "/src/app", "main", true, false, false},
          {"falcon--app-login", "app-login", "/src/app-login", "login", false, false, false}}},
        {"a bare main entry makes the first linked one the main checkout",
         "worktree /src/app.git\nbare\n\nworktree /src/x\nHEAD 1\ndetached\n",
         {{"falcon", "x", "/src/x", std::nullopt, true, false, false}}},
        {"locked with and without a reason, prunable kept as missing",
         "worktree /m\n\nworktree /a\nlocked\n\nworktree /b\nlocked why\n\nworktree /c\nprunable\n\nworktree "
         "/d\nprunable gone\n",
         {{"falcon", "m", "/m", std::nullopt, true, false, false},
          {"falcon--a", "a", "/a", std::nullopt, false, false, true},
          {"falcon--b", "b", "/b", std::nullopt, false, false, true},
          {"falcon--c", "c", "/c", std::nullopt, false, false, false, true},
          {"falcon--d", "d", "/d", std::nullopt, false, false, false, true}}},
        {"a missing worktree is never the main checkout",
         "worktree /src/app.git\nbare\n\nworktree /gone\nprunable\n\nworktree /x\nHEAD 1\n",
         {{"falcon", "x", "/x", std::nullopt, true, false, false},
          {"falcon--gone", "gone", "/gone", std::nullopt, false, false, false, true}}},
        {"nothing but missing worktrees", "worktree /src/app.git\nbare\n\nworktree /gone\nprunable\n", {}},
        {"a block without a worktree line, extra blank lines",
         "\n\n\nworktree /m\n\n\n\nHEAD 1\n\n\n\nworktree /x\nbranch other/ref\nfuture-key value\n",
         {{"falcon", "m", "/m", std::nullopt, true, false, false},
          {"falcon--x", "x", "/x", "other/ref", false, false, false}}},
        {"three folders with one slug",
         "worktree /m\n\nworktree /a/Login\n\nworktree /b/login\n\nworktree /c/LOGIN\n",
         {{"falcon", "m", "/m", std::nullopt, true, false, false},
          {"falcon--login", "Login", "/a/Login", std::nullopt, false, false, false},
          {"falcon--login-2", "login", "/b/login", std::nullopt, false, false, false},
          {"falcon--login-3", "LOGIN", "/c/LOGIN", std::nullopt, false, false, false}}},
        {"the NUL form",
         "worktree /m\0HEAD 1\0\0worktree /n\0branch refs/heads/b\0\0"s,
         {{"falcon", "m", "/m", std::nullopt, true, false, false}, {"falcon--n", "n", "/n", "b", false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen(GitWorktreeParser::parse(c.output, "falcon")), c.expected);
    }

    const auto heads =
        GitWorktreeParser::parse("worktree /m\nHEAD " + zeros + "\n\nworktree /d\nHEAD abc\ndetached\n", "r");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_FALSE(heads[0].head);  // a branch without commits
    EXPECT_EQ(heads[1].head, "abc");
    EXPECT_FALSE(heads[1].branch);
}

// A folder starting with a dot above the last component is enough, even with no main path, as the
// riga row with nullopt shows. The sibling forms depend on the main path: next to /src/app, both
// app.agent-1 and app-worktrees/t2 match, but something has to follow the dot or the folder. With
// / as main there is no folder name to extend, so /x/app.y fails.
TEST(GitWorktreeParser, TellsAgentWorktreesByTheirPlace) {
    const struct {
        const char* path;
        std::optional<std::string_view> main;
        bool agent;
    } cases[] = {
        {"/src/app/.worktrees/t1", "/src/app", true},
        {"/src/app/.worktrees", "/src/app", false},  // the last component does not count
        {"/home/u/.tool/worktrees/x/app", "/src/app", true},
        {"/home/u/tool/worktrees/x", "/src/app", false},
        {"/src/.conductor/riga", std::nullopt, true},
        {"/Users/u/conductor/workspaces/app/riga", "/src/app", true},
        {"/Users/u/conductor/workspaces/app", "/src/app", false},
        {"/src/app.agent-1", "/src/app", true},
        {"/src/app.", "/src/app", false},
        {"/other/app.agent-1", "/src/app", false},
        {"/src/app.agent-1", std::nullopt, false},
        {"/src/app-worktrees/t2", "/src/app", true},
        {"/src/app-worktrees", "/src/app", false},
        {"/src/app-login", "/src/app", false},
        {"/src/App.agent", "/src/app", false},  // case counts
        {"/src//app.x/", "/src/app", true},     // empty components are dropped
        {"/x/app.y", "/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GitWorktreeParser::isAgentPath(c.path, c.main), c.agent);
    }
}

TEST(GitWorktreeParser, ParsedRecordsWriteOnlyTheirOwnKeys) {
    const auto trees = GitWorktreeParser::parse("worktree /src/app\nHEAD abc\ndetached\n", "falcon");
    ASSERT_EQ(trees.size(), 1u);
    // Keys come out in alphabetical order, and the detached worktree has no branch key at all
    // rather than a null one. Decoding the text must give back an equal record.
    EXPECT_EQ(
        encodeJson(trees[0]),
        R"({"head":"abc","id":"falcon","isAgent":false,"isMain":true,"locked":false,"missing":false,"name":"app",)"
        R"("path":"/src/app","repo":"falcon"})");
    EXPECT_EQ(decodeJson<GitWorktree>(encodeJson(trees[0])), trees[0]);
    EXPECT_EQ(gitMainCheckoutPath("falcon--fix-login"), "falcon");
    // The cut is made at the first double hyphen, so a--b--c gives a and not a--b; an id without
    // one is returned unchanged.
    EXPECT_EQ(gitMainCheckoutPath("a--b--c"), "a");
    EXPECT_EQ(gitMainCheckoutPath("falcon"), "falcon");
}

}  // namespace
}  // namespace tolvan
