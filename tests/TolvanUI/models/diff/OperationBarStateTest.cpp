#include "TolvanUI/models/diff/OperationBarState.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/GitOperationText.h"

namespace tolvan::ui {
namespace {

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

TEST(OperationBarState, ConflictedFilesShowThreeLinksAndACountAndHoldContinue) {
    struct Case {
        int files;
        std::size_t links;
        std::optional<QString> more;
    };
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
    EXPECT_EQ(OperationBarState::linkTitle("src/part0.c"), QStringLiteral("part0.c"));
    EXPECT_EQ(OperationBarState::linkTitle("top.c"), QStringLiteral("top.c"));
    EXPECT_EQ(OperationBarState::linkToolTip("src/part0.c"), QStringLiteral("Resolve src/part0.c."));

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
    merging.entries = {plain, conflicted};
    const GitStatus idle;
    EXPECT_TRUE(OperationBarState::shows(true, true, merging));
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
