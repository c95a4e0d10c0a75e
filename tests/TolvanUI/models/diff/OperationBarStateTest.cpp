/*
 * Checks the state of the bar shown while a merge, rebase, cherry-pick or revert is stopped. A
 * GitStatus goes through shows, which decides whether the bar appears, and through inputs, which
 * picks out the facts the bar needs. Those facts go to of, which builds the text, the file links
 * and the enabled flags. Most tests here call of directly with hand-made facts, and two also build
 * a status to check inputs.
 */
#include "TolvanUI/models/diff/OperationBarState.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/GitOperationText.h"

namespace tolvan::ui {
namespace {

// Numbering starts at 0, so the list for 4 files runs from src/part0.c to src/part3.c, and the
// link test can expect src/part0.c in front.
std::vector<std::string> operationBarFiles(int n) {
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) files.push_back("src/part" + std::to_string(i) + ".c");
    return files;
}

TEST(OperationBarState, EachOperationOffersItsWaysOut) {
    struct Case {
        GitOperation operation;
        QString title;
        bool skip;
        QString continueTitle;
        QString abortTip;
    };
    const Case cases[] = {
        {GitOperation::Merge, "Merge", false, "Commit the Merge", "Go back to where it was before the merge."},
        {GitOperation::Rebase, "Rebase", true, "Continue", "Go back to where it was before the rebase."},
        {GitOperation::CherryPick, "Cherry-pick", true, "Continue", "Go back to where it was before the cherry-pick."},
        {GitOperation::Revert, "Revert", true, "Continue", "Go back to where it was before the revert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // No conflicted files and no busy text. The fields after these are left at their defaults,
        // so even a rebase reads as resolved and can continue.
        const OperationBarState s = OperationBarState::of({c.operation, {}, std::nullopt});
        EXPECT_EQ(GitOperationText::title(c.operation), c.title);
        EXPECT_EQ(s.stateText, c.title + QStringLiteral(" stopped \u00b7 All resolved, continue when ready"));
        EXPECT_EQ(s.skip, c.skip);
        EXPECT_EQ(s.continueTitle, c.continueTitle);
        EXPECT_TRUE(s.continueEnabled);
        EXPECT_TRUE(s.enabled);
        EXPECT_EQ(s.abortToolTip, c.abortTip);
    }
}

// A rebase goes on only over staged changes, and at an edit stop its
// commit waits to be amended; the bar says so before Continue is pressed.
TEST(OperationBarState, ARebaseSaysWhatItsContinueNeeds) {
    const std::string stop = "0123456789abcdef0123456789abcdef01234567";
    const struct {
        const char* what;
        GitOperation operation;
        std::vector<std::string> files;
        std::optional<std::string> editStop;
        std::size_t unstaged;
        QString text;
        // Last in the struct and defaulted, so that only the amended row has to spell it out. It
        // matters together with editStop: the same stop changes from "Amend it" to "Amended".
        bool amended = false;
    } cases[] = {
        {"a rebase with nothing left",
         GitOperation::Rebase,
         {},
         std::nullopt,
         0,
         "Rebase stopped \u00b7 All resolved, continue when ready"},
        {"an unstaged file",
         GitOperation::Rebase,
         {},
         std::nullopt,
         1,
         "Rebase stopped \u00b7 Stage or stash 1 unstaged file, then continue"},
        {"an edit stop",
         GitOperation::Rebase,
         {},
         stop,
         0,
         "Rebase stopped to edit 0123456 \u00b7 Amend it, then continue"},
        {"an edit stop amended",
         GitOperation::Rebase,
         {},
         stop,
         0,
         "Rebase stopped to edit 0123456 \u00b7 Amended, continue when ready",
         true},
        {"an edit stop with unstaged files",
         GitOperation::Rebase,
         {},
         stop,
         2,
         "Rebase stopped to edit 0123456 \u00b7 Stage or stash 2 unstaged files, then continue"},
        {"conflicts come first", GitOperation::Rebase, {"a.c"}, std::nullopt, 1, "Rebase stopped \u00b7 1 conflicted:"},
        {"a cherry-pick goes on over unstaged files",
         GitOperation::CherryPick,
         {},
         std::nullopt,
         1,
         "Cherry-pick stopped \u00b7 All resolved, continue when ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text follows a fixed precedence. Conflicts win over unstaged files (1 of each gives
        // "1 conflicted:"), and unstaged files win over the edit stop's request to amend. The
        // cherry-pick row has 1 unstaged file as well but ignores it, since that condition belongs
        // to the rebase.
        const OperationBarState s =
            OperationBarState::of({c.operation, c.files, std::nullopt, c.editStop, c.amended, c.unstaged});
        EXPECT_EQ(s.stateText, c.text);
        // Conflicts alone hold Continue back. With 1 unstaged file the text asks to stage or stash
        // it, yet the button stays enabled.
        EXPECT_EQ(s.continueEnabled, c.files.empty());
    }
    // From the status: the edit stop, and the changed paths not in conflict.
    GitStatus status;
    status.operation = GitOperation::Rebase;
    status.editStop = stop;
    status.head = stop;
    // One entry of each sort: a.c has an unstaged change, b.c is staged only and n.c is untracked.
    // Just a.c counts, so unstaged comes out as 1; an untracked file does not stand in the way of
    // a rebase.
    status.entries = {GitStatusEntry{.path = "a.c", .unstaged = GitFileChange::Status::Modified},
                      GitStatusEntry{.path = "b.c", .staged = GitFileChange::Status::Modified},
                      GitStatusEntry{.path = "n.c", .untracked = true}};
    const auto in = OperationBarState::inputs(status, std::nullopt);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->unstaged, 1u);
    EXPECT_EQ(in->editStop, stop);
    EXPECT_FALSE(in->amended);
    // Amending replaces the commit and so moves HEAD. While head equals editStop the commit still
    // waits; any other hash, here forty f's, counts as amended.
    status.head = std::string(40, 'f');
    EXPECT_TRUE(OperationBarState::inputs(status, std::nullopt)->amended);
}

TEST(OperationBarState, ConflictedFilesShowThreeLinksAndACountAndHoldContinue) {
    struct Case {
        int files;
        std::size_t links;
        std::optional<QString> more;
    };
    // At most three links are shown and more holds the rest: 4 files give "+1" and 10 give "+7".
    // With exactly 3 it must be nullopt, not "+0".
    const Case cases[] = {
        {1, 1, std::nullopt}, {3, 3, std::nullopt}, {4, 3, QStringLiteral("+1")}, {10, 3, QStringLiteral("+7")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        const OperationBarState s =
            OperationBarState::of({GitOperation::Rebase, operationBarFiles(c.files), std::nullopt});
        EXPECT_EQ(s.stateText, QStringLiteral("Rebase stopped \u00b7 %1 conflicted:").arg(c.files));
        EXPECT_EQ(s.links.size(), c.links);
        EXPECT_EQ(s.links.front(), "src/part0.c");
        EXPECT_EQ(s.more, c.more);
        EXPECT_FALSE(s.continueEnabled);
        EXPECT_TRUE(s.enabled);
    }
    // The link shows the file name without its folder to stay short; the tooltip keeps the whole
    // path, which tells files of the same name apart.
    EXPECT_EQ(OperationBarState::linkTitle("src/part0.c"), QStringLiteral("part0.c"));
    EXPECT_EQ(OperationBarState::linkTitle("top.c"), QStringLiteral("top.c"));
    EXPECT_EQ(OperationBarState::linkToolTip("src/part0.c"), QStringLiteral("Resolve src/part0.c."));

    // Busy text switches off the whole bar through enabled, even though nothing is in conflict, so
    // no second step can be started meanwhile.
    const OperationBarState busy = OperationBarState::of({GitOperation::Merge, {}, QStringLiteral("Continuing\u2026")});
    EXPECT_FALSE(busy.enabled);
    EXPECT_EQ(busy.busy, QStringLiteral("Continuing\u2026"));
}

TEST(OperationBarState, TheBarShowsOnlyOnTheOwnBoxsWorkingTreeWithAnOperation) {
    GitStatus merging;
    merging.operation = GitOperation::Merge;
    GitStatusEntry conflicted;
    conflicted.path = "a.c";
    conflicted.conflicted = true;
    GitStatusEntry plain;
    plain.path = "b.c";
    // The plain entry comes first, so inputs has to filter by the conflicted flag and cannot just
    // take the leading path.
    merging.entries = {plain, conflicted};
    const GitStatus idle;
    EXPECT_TRUE(OperationBarState::shows(true, true, merging));
    // From here on one condition fails at a time: either flag false, a status without an
    // operation, and no status at all. Each is enough to hide the bar.
    EXPECT_FALSE(OperationBarState::shows(true, false, merging));
    EXPECT_FALSE(OperationBarState::shows(false, true, merging));
    EXPECT_FALSE(OperationBarState::shows(true, true, idle));
    EXPECT_FALSE(OperationBarState::shows(true, true, std::nullopt));
    const auto in = OperationBarState::inputs(merging, std::nullopt);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->files, std::vector<std::string>{"a.c"});
}

}  // namespace
}  // namespace tolvan::ui
