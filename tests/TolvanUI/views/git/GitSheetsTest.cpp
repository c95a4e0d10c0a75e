/*
 * These tests open the stash and copy-ignored sheets by setting a draft on the fixture's
 * questions, then work them with synthetic clicks and keys. The draft is the shared state: setting
 * it opens the sheet, and closing the sheet must clear it again. What a sheet sends is read from
 * the fixture's `stashes` and `copies`. Each look at a changed sheet or draft comes after
 * settle(), since the dialogs follow the questions through the event loop.
 */
#include "TolvanUI/views/git/GitSheets.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PickRow.h"
#include "TolvanUI/views/git/CopyIgnoredSheet.h"
#include "TolvanUI/views/git/StashSheet.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

using Sheet = GitSheets::Sheet;

// Each file gets the same 1200, so entries differ only in path and suggestion. `more` counts files
// beyond the listed ones: 3 makes the sheet end its explanation with "3 more not listed."
CopyIgnoredDraft gitSheetsOffer(std::vector<std::pair<std::string, bool>> files, std::int64_t more = 0) {
    CopyIgnoredDraft draft;
    draft.worktree.id = "shop--cart";
    draft.worktree.name = "cart";
    draft.worktree.path = "/home/you/cart";
    draft.offer.from = "shop";
    draft.offer.more = more;
    for (auto& [path, suggested] : files) draft.offer.files.push_back(GitIgnoredFile{path, 1200, suggested});
    return draft;
}

// Null when no stash sheet is open, which the tests use both to require a sheet and to see that it
// went.
StashSheet* gitSheetsStash(GitDialogsView& v) {
    return qobject_cast<StashSheet*>(v.dialogs->sheets().shown(Sheet::Stash));
}
CopyIgnoredSheet* gitSheetsCopy(GitDialogsView& v) {
    return qobject_cast<CopyIgnoredSheet*>(v.dialogs->sheets().shown(Sheet::CopyIgnored));
}

// The cases differ in how the sheet is closed and in what must arrive: a name, an empty name, or
// nothing at all for nullopt.
TEST(GitSheets, StashSendsTheNameAsTypedAndEveryCloseClearsTheDraft) {
    struct Case {
        const char* name;
        std::function<void(StashSheet&)> close;
        std::optional<std::string> stashed;
    };
    const Case cases[] = {
        {"stash", [](StashSheet& s) { QTest::mouseClick(s.stashButton(), Qt::LeftButton); },
         std::string("wip on main")},
        {"return with the name cleared",
         [](StashSheet& s) {
             // An empty name is a valid answer: it is sent as "" and not refused, and Return in
             // the field does what the Stash button does.
             s.nameField()->clear();
             QTest::keyClick(s.nameField(), Qt::Key_Return);
         },
         std::string("")},
        {"cancel", [](StashSheet& s) { QTest::mouseClick(s.cancelButton(), Qt::LeftButton); }, std::nullopt},
        {"escape", [](StashSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case, so that stashes.size() == 1 cannot be met by the case
        // before.
        GitDialogsView v;
        v.questions().setStashDraft(StashDraft{"shop", "wip on main"});
        v.settle();
        StashSheet* sheet = gitSheetsStash(v);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->shownTitle(), QStringLiteral("Stash Changes in Shop"));
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("wip on main"));
        // The sheet may be gone once this returns, so the checks below go through `v` and leave
        // `sheet` alone.
        c.close(*sheet);
        v.settle();
        EXPECT_FALSE(v.questions().stashDraft());
        EXPECT_EQ(v.dialogs->sheets().shown(Sheet::Stash), nullptr);
        if (c.stashed) {
            ASSERT_EQ(v.stashes.size(), 1u);
            EXPECT_EQ(v.stashes[0], std::make_pair(std::string("shop"), *c.stashed));
        } else {
            EXPECT_TRUE(v.stashes.empty());
        }
    }
}

TEST(GitSheets, ANewerDraftReplacesTheOpenSheet) {
    GitDialogsView v;
    v.questions().setStashDraft(StashDraft{"shop", "wip on main"});
    v.settle();
    // A QPointer turns null when its object is deleted, so the check below holds whether the
    // replaced sheet was deleted or just hidden. A raw pointer could dangle there.
    QPointer<StashSheet> first = gitSheetsStash(v);
    v.questions().setStashDraft(StashDraft{"shop--cart", "wip on cart"});
    v.settle();
    EXPECT_TRUE(!first || !first->isVisible());
    ASSERT_NE(gitSheetsStash(v), nullptr);
    EXPECT_EQ(gitSheetsStash(v)->nameField()->text(), QStringLiteral("wip on cart"));
    // The first sheet's closing must not clear the draft that replaced it, although every other
    // close clears the draft.
    EXPECT_EQ(v.questions().stashDraft()->checkout, "shop--cart");
    QTest::mouseClick(gitSheetsStash(v)->stashButton(), Qt::LeftButton);
    v.settle();
    ASSERT_EQ(v.stashes.size(), 1u);
    EXPECT_EQ(v.stashes[0].first, "shop--cart");
}

TEST(GitSheets, CopyIgnoredStartsWithTheSuggestedFilesAndSendsTheOffersOrder) {
    GitDialogsView v;
    v.questions().setCopyIgnored(gitSheetsOffer({{".env", true}, {"config/app.local", false}, {"notes.txt", true}}, 3));
    v.settle();
    CopyIgnoredSheet* sheet = gitSheetsCopy(v);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownTitle(), QStringLiteral("Copy Ignored Files into cart"));
    EXPECT_TRUE(sheet->row(0)->isChecked());
    EXPECT_FALSE(sheet->row(1)->isChecked());
    // The two suggested files, .env and notes.txt, start out picked.
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copy 2 Files"));
    EXPECT_TRUE(
        sheet->explanationLabel()->text().endsWith(QStringLiteral("nothing is overwritten. 3 more not listed.")));
    // Picked last, sent in the offer's order.
    QTest::mouseClick(sheet->row(2), Qt::LeftButton);
    // From rows {0, 2} picked, row 2 goes off, row 1 on, and row 0 off and on again. That leaves
    // {0, 1} with row 0 picked last, so sending in click order would put config/app.local before
    // .env.
    QTest::mouseClick(sheet->row(1), Qt::LeftButton);
    QTest::mouseClick(sheet->row(0), Qt::LeftButton);
    QTest::mouseClick(sheet->row(0), Qt::LeftButton);
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copy 2 Files"));
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    v.settle();
    ASSERT_EQ(v.copies.size(), 1u);
    EXPECT_EQ(v.copies[0].second, (std::vector<std::string>{".env", "config/app.local"}));
    EXPECT_FALSE(v.questions().copyIgnored());
}

TEST(GitSheets, CopyIgnoredWithNothingPickedCannotCopy) {
    GitDialogsView v;
    v.questions().setCopyIgnored(gitSheetsOffer({{"a.local", false}}));
    v.settle();
    CopyIgnoredSheet* sheet = gitSheetsCopy(v);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copy 0 Files"));
    EXPECT_FALSE(sheet->copyButton()->isEnabled());
    // Return must not get round the disabled button: nothing is copied, and the draft stays, so
    // the sheet remains open for a choice.
    QTest::keyClick(sheet, Qt::Key_Return);
    v.settle();
    EXPECT_TRUE(v.copies.empty());
    EXPECT_TRUE(v.questions().copyIgnored());
    QTest::mouseClick(sheet->row(0), Qt::LeftButton);
    // One file takes the singular, while 0 above takes the plural.
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copy 1 File"));
    EXPECT_TRUE(sheet->copyButton()->isEnabled());
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    v.settle();
    // A file is picked by now, so this shows that Cancel drops the choice, not that there was
    // nothing to send.
    EXPECT_TRUE(v.copies.empty());
    EXPECT_FALSE(v.questions().copyIgnored());
}

TEST(GitSheets, ALongListStopsGrowingAndScrolls) {
    std::vector<std::pair<std::string, bool>> files;
    for (int i = 0; i < 20; ++i) files.emplace_back("config/file-" + std::to_string(i) + ".local", true);
    GitDialogsView v;
    v.questions().setCopyIgnored(gitSheetsOffer(files));
    v.settle();
    CopyIgnoredSheet* sheet = gitSheetsCopy(v);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->list()->height(), CopyIgnoredSheet::kMaxListHeight);
    // Shows that the limit really applies here: the 20 rows need more height than the list has, so
    // the rest is reached by scrolling.
    EXPECT_GT(sheet->list()->widget()->sizeHint().height(), CopyIgnoredSheet::kMaxListHeight);
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copy 20 Files"));
}

}  // namespace
}  // namespace tolvan::ui::testing
