/*
 * Checks two builders of on-screen content, called with plain values and no window or box. One
 * turns a conflict flag and an optional read error into a single row with its text, tool tip and
 * buttons. The other turns a folder's path and its repository's path into the wording of a
 * question.
 */
#include "TolvanUI/models/sync/SyncBar.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/projects/AddFolderTexts.h"
#include "TolvanUI/models/projects/FolderAdding.h"

namespace tolvan::ui {
namespace {

// The last two cases differ only in the conflict flag and expect the same row and buttons, so a
// conflict shows only while there is no read error.
TEST(SyncBar, TheUnreadableRowWinsOverTheConflictRow) {
    const struct Case {
        bool conflict;
        std::optional<std::string> readError;
        SyncBar::Row row;
        std::vector<SyncBar::Action> actions;
    } cases[] = {
        {false, std::nullopt, SyncBar::Row::None, {}},
        {true, std::nullopt, SyncBar::Row::Conflict, {SyncBar::Action::Reload, SyncBar::Action::Overwrite}},
        {false,
         "Cannot reach the box.",
         SyncBar::Row::Unreadable,
         {SyncBar::Action::Retry, SyncBar::Action::StartEmpty}},
        {true,
         "Cannot reach the box.",
         SyncBar::Row::Unreadable,
         {SyncBar::Action::Retry, SyncBar::Action::StartEmpty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.row));
        const SyncBar bar = SyncBar::of(c.conflict, c.readError);
        EXPECT_EQ(bar.row, c.row);
        // Just the actions are compared, in order: Reload has to come before Overwrite, and Retry
        // before StartEmpty.
        std::vector<SyncBar::Action> actions;
        for (const auto& b : bar.buttons) actions.push_back(b.action);
        EXPECT_EQ(actions, c.actions);
    }
    const SyncBar unreadable = SyncBar::of(false, std::string("Cannot reach the box."));
    EXPECT_EQ(unreadable.text,
              QStringLiteral("This workspace could not be read: Cannot reach the box. Nothing is saved meanwhile."));
    EXPECT_EQ(unreadable.toolTip, QStringLiteral("Cannot reach the box."));
    EXPECT_TRUE(SyncBar::startEmptyConfirmation(std::string("Work"))
                    .message.contains(QStringLiteral("\"Work (started empty)\"")));
}

// The names shown are the last parts of the two paths, so "/home/you/shop/api" reads "api" and
// "/home/you/shop" reads "shop".
TEST(AddFolderTexts, TheQuestionNamesTheFolderAndItsRepository) {
    AddFolderQuestion question;
    question.path = "/home/you/shop/api";
    question.top = "/home/you/shop";
    const AddFolderTexts texts = AddFolderTexts::of(question);
    EXPECT_EQ(texts.title, QStringLiteral("api is inside shop"));
    EXPECT_EQ(texts.addAll, QStringLiteral("Add All of shop"));
    EXPECT_EQ(texts.addOnly, QStringLiteral("Add Only api"));
    EXPECT_EQ(texts.message,
              QStringLiteral("shop is a Git repository: all of it brings its changes, branches and worktrees. Only "
                             "api is a folder, with its files and search."));
}

}  // namespace
}  // namespace tolvan::ui
