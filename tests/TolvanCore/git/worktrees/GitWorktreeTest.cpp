/*
 * Checks a worktree record in three ways: its JSON form, the title shown for it, and how the main
 * checkout is taken from its id. One sample record is the base for the variants, each of which
 * changes a few fields and must come back equal after encoding and decoding.
 */
#include "TolvanCore/git/worktrees/GitWorktree.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Sets only the plain fields, so the golden text also shows that unset optionals such as `base`
// and `signal` are left out, while the flags are written even when false.
GitWorktree parsed() {
    GitWorktree w;
    w.id = "falcon--app-login";
    w.repo = "falcon";
    w.name = "app-login";
    w.path = "/src/app-login";
    w.head = "0123abcd";
    w.branch = "login";
    w.locked = true;
    return w;
}

TEST(GitWorktree, RoundTripsAgainstGoldenText) {
    EXPECT_EQ(encodeJson(parsed()),
              R"({"branch":"login","head":"0123abcd","id":"falcon--app-login","isAgent":false,"isMain":false,)"
              R"("locked":true,"missing":false,"name":"app-login","path":"/src/app-login","repo":"falcon"})");
    GitWorktree full = parsed();
    full.base = "main";
    full.ahead = 3;
    full.additions = 10;
    full.deletions = 0;
    // This is 2024-02-29T23:59:59.999Z, so losing the milliseconds on the way through JSON would
    // break the equality check below.
    full.lastChange = Timestamp::fromMillis(1709251199999);
    full.db = WorktreeDB{"localhost", 5432, "app", DBKind::Case::Postgres, std::nullopt, false};
    full.signal = AgentSignal{AgentSignal::State::Waiting, "needs review", Timestamp::fromMillis(1741064767000)};
    GitWorktree quietAgent = parsed();
    // An agent signal without text and at time zero must survive as a present signal, not collapse
    // into an absent one.
    quietAgent.signal = AgentSignal{AgentSignal::State::Done, std::nullopt, Timestamp::fromMillis(0)};
    EXPECT_NE(
        encodeJson(full).find(R"("signal":{"at":"2025-03-04T05:06:07.000Z","state":"waiting","text":"needs review"})"),
        std::string::npos);
    GitWorktree detached = parsed();
    detached.branch.reset();
    detached.head.reset();
    GitWorktree missing = parsed();
    missing.missing = true;
    // A box that does not tell a missing worktree writes no such key.
    EXPECT_EQ(decodeJson<GitWorktree>(R"({"id":"a","repo":"a","name":"a","path":"/a","isMain":false,)"
                                      R"("isAgent":false,"locked":false})")
                  .missing,
              false);
    for (const GitWorktree& w : {parsed(), full, detached, quietAgent, missing}) {
        SCOPED_TRACE(encodeJson(w));
        EXPECT_EQ(decodeJson<GitWorktree>(encodeJson(w)), w);
    }
    // `locked` is left out here and must be refused, unlike `missing` above, which falls back to
    // false.
    EXPECT_THROW(
        decodeJson<GitWorktree>(R"({"id":"a","repo":"a","name":"a","path":"/a","isMain":true,"isAgent":false})"),
        DecodeError);
}

// The branch replaces the name only if the last non-empty piece between dashes looks like a
// generated hash: hexadecimal characters, seven in the shortest accepted row, with a decimal digit
// among them. The fullwidth 3 counts as a hexadecimal character, since "f9c2a1" alone would be one
// too short; the trailing "g" in the last row spoils the match.
TEST(GitWorktree, TitlesGeneratedNamesByTheirBranch) {
    const struct {
        const char* name;
        std::optional<std::string> branch;
        const char* title;
    } cases[] = {
        {"agent-3f9c2a1", "fix-login", "fix-login"},
        {"agent-3f9c2a1", std::nullopt, "agent-3f9c2a1"},   // detached head
        {"agent-deadbeef", "fix-login", "agent-deadbeef"},  // no decimal digit
        {"agent-a1b2c3", "fix-login", "agent-a1b2c3"},      // six characters only
        {"3f9c2a1", "b", "b"},                              // no "-": the whole name
        {"agent-3f9c2a1-", "b", "b"},                       // empty last piece skipped
        {"---", "b", "---"},
        {"agent-\xEF\xBC\x93"
         "f9c2a1",
         "b", "b"},  // fullwidth 3
        {"agent-3f9c2a1g", "b", "agent-3f9c2a1g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GitWorktree w;
        w.name = c.name;
        w.branch = c.branch;
        EXPECT_EQ(w.title(), c.title);
    }
}

// The cut is at the first "--", so "a--b--c" gives "a". An id without one comes back whole, and
// one that starts with it gives an empty text.
TEST(GitMainCheckoutPath, TakesTheTextBeforeTheFirstDoubleDash) {
    const std::pair<const char*, const char*> cases[] = {
        {"falcon--fix-login", "falcon"}, {"falcon", "falcon"}, {"a--b--c", "a"}, {"--x", ""}, {"a-b", "a-b"}, {"", ""}};
    for (const auto& [id, repo] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(gitMainCheckoutPath(id), repo);
    }
}

}  // namespace
}  // namespace tolvan
