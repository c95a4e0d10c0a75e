/*
 * Checks the actions that a diff card's parts share: changing the range, opening a commit and
 * handling a conflicted file. Each acts on the card's model and reaches the outside through a
 * hook, so the tests install recording hooks, or none, and compare what arrives.
 */
#include "TolvanUI/models/diff/DiffPartActions.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/scope/GitLink.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

TEST(DiffPartActions, ApplyRangeNormalisesBothEndsAndSaysWhetherTheRangeMoved) {
    // The ends are trimmed and known labels turned into their fixed names before they are compared
    // with the card's range. So \" working tree \" becomes WORKTREE, which the card already has,
    // and the result is false. An empty end rejects the pair as a whole: topic is not taken over
    // either.
    const struct {
        const char* from;
        const char* to;
        bool changed;
        const char* wantFrom;
        const char* wantTo;
    } cases[] = {
        {"HEAD", " working tree ", false, "HEAD", "WORKTREE"},  // the card's own range
        {"main", "staged", true, "main", "INDEX"},
        {"\tmain", "Staged", true, "main", "Staged"},  // a capital S is no label: the box judges it
        {"HEAD", "WORKTREE", false, "HEAD", "WORKTREE"},
        {"", "topic", false, "HEAD", "WORKTREE"},  // an empty end changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        // A new card per row, since a row that moves the range would change what the next one is
        // compared with.
        DiffCard card("HEAD", "WORKTREE");
        EXPECT_EQ(DiffPartActions::applyRange(*card.model, QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
                  c.changed);
        EXPECT_EQ(card.model->range().from(), c.wantFrom);
        EXPECT_EQ(card.model->range().to(), c.wantTo);
    }
}

TEST(DiffPartActions, OpenCommitUsesTheLinkHookWhenInstalled) {
    DiffCard card("main", "topic");
    GitCommit commit;
    commit.hash = "ab12cd34ef56";
    commit.shortHash = "ab12cd3";
    commit.subject = "Fix the parser";
    DiffPartActions::openCommit(*card.model, commit);  // no hook: nothing happens

    std::vector<GitLink> opened;
    card.model->setOpen([&](const GitLink& link) { opened.push_back(link); });
    DiffPartActions::openCommit(*card.model, commit);
    ASSERT_EQ(opened.size(), 1u);
    // The link carries the full hash and not the short one, with the subject as its title.
    EXPECT_EQ(opened.front(), GitLink::commit("ab12cd34ef56", std::string("Fix the parser")));
}

TEST(DiffPartActions, ConflictActionsNeedTheRightToResolveAndAConflictedFile) {
    DiffCard card;
    GitStatus status;
    status.entries = {diffEntry("main.c", std::nullopt, std::nullopt, false, true),
                      diffEntry("plain.c", std::nullopt, GitFileChange::Status::Modified)};
    card.load(diffSummary("HEAD", "WORKTREE", {"main.c", "plain.c"}), status);
    std::vector<std::string> merged;
    std::vector<std::pair<std::string, GitConflictSide>> taken;
    // Both hooks are installed before any permission is given, so the empty records below come
    // from the missing right and not from a missing hook.
    card.model->staging().setOnConflict([&](const std::string& path) { merged.push_back(path); });
    card.model->staging().setOnTake(
        [&](const std::string& path, GitConflictSide side) { taken.emplace_back(path, side); });

    DiffPartActions::resolveInMergeWindow(*card.model, "main.c");
    DiffPartActions::take(*card.model, "main.c", GitConflictSide::Theirs);
    EXPECT_TRUE(merged.empty());
    EXPECT_TRUE(taken.empty());

    // From here the file's state decides: plain.c is modified but not conflicted, so main.c is the
    // one path that reaches the merge hook, and the chosen side is passed on unchanged.
    card.model->staging().setPermissions(true, true, true);
    DiffPartActions::resolveInMergeWindow(*card.model, "plain.c");  // not conflicted: not the merge window
    DiffPartActions::resolveInMergeWindow(*card.model, "main.c");
    DiffPartActions::take(*card.model, "main.c", GitConflictSide::Theirs);
    EXPECT_EQ(merged, std::vector<std::string>{"main.c"});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.front(), std::make_pair(std::string("main.c"), GitConflictSide::Theirs));
}

}  // namespace
}  // namespace tolvan::ui::testing
