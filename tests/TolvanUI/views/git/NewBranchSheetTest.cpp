/*
 * These tests open the new branch sheet from a draft, type into it, choose a place and check where
 * the answer goes. A branch made here or only made goes to the Git steps and is read through
 * writes(), while a new worktree goes through the makeWorktree callback into `worktrees`. The
 * draft also decides how the sheet opens: its checkout, its starting point and whether a new
 * worktree is preselected.
 */
#include "TolvanUI/views/git/NewBranchSheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

using Place = NewBranchSheet::Place;

// Setting the draft is what opens the sheet, and settle() has to run before the lookup. Null when
// nothing, or something other than this sheet, shows in the NewBranch place.
NewBranchSheet* newBranchSheetShown(GitDialogsView& v, NewBranchDraft draft) {
    v.questions().setNewBranchDraft(std::move(draft));
    v.settle();
    return qobject_cast<NewBranchSheet*>(v.dialogs->shown(GitDialogs::Dialog::NewBranch));
}

TEST(NewBranchSheet, CreateSendsTheTrimmedNameForEveryPlace) {
    struct Case {
        Place place;
        // What is typed into the starting point field, and in `sent` what must arrive: "  main\t"
        // becomes "main", and an empty field becomes no starting point at all.
        QString from;
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {Place::Here, "", std::nullopt},
        {Place::Only, "  main\t", std::string("main")},
        {Place::Worktree, " v1.2 ", std::string("v1.2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.place));
        GitDialogsView v;
        NewBranchSheet* sheet = newBranchSheetShown(v, NewBranchDraft{"shop", std::nullopt, false});
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->nameField(), QStringLiteral("  feature/cart "));
        QTest::keyClicks(sheet->fromField(), c.from);
        PartSwitcher* places = sheet->placeSwitcher();
        // The switcher is one widget with several segments, so the click is aimed at a segment's
        // centre. The Place value serves as the segment index, so the enum and the segments must
        // keep the same order.
        QTest::mouseClick(places, Qt::LeftButton, {},
                          places->segmentRect(static_cast<int>(c.place)).center().toPoint());
        EXPECT_EQ(sheet->place(), c.place);
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        v.settle();
        EXPECT_FALSE(v.questions().newBranchDraft());
        EXPECT_EQ(v.dialogs->shown(GitDialogs::Dialog::NewBranch), nullptr);
        // The steps' newBranch (what it sends is tested with the steps), or a new worktree.
        if (c.place == Place::Worktree) {
            // A worktree must not also run the steps' newBranch, or the branch would be asked for
            // twice.
            EXPECT_TRUE(v.writes().empty());
            ASSERT_EQ(v.worktrees.size(), 1u);
            EXPECT_EQ(v.worktrees[0], std::make_tuple(std::string("shop"), std::string("feature/cart"), true, c.sent));
        } else {
            // Place::Only from "main" gives "newBranch shop feature/cart from main". Place::Here
            // with no starting point gives "newBranch shop feature/cart switch".
            const std::string made = "newBranch shop feature/cart" + (c.sent ? " from " + *c.sent : std::string()) +
                                     (c.place == Place::Here ? " switch" : "");
            EXPECT_EQ(v.writes(), std::vector<std::string>{made});
        }
    }
}

TEST(NewBranchSheet, ABlankNameCannotBeCreated) {
    GitDialogsView v;
    NewBranchSheet* sheet = newBranchSheetShown(v, NewBranchDraft{"shop", std::nullopt, false});
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    QTest::keyClicks(sheet->nameField(), QStringLiteral(" \t "));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    // Return in the field is held to the same rule as the button: the draft stays and the sheet
    // remains open.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    v.settle();
    EXPECT_TRUE(v.questions().newBranchDraft());
    EXPECT_TRUE(sheet->isVisible());
    // The field now holds the blanks and an x. One character that survives trimming is enough.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("x"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
}

TEST(NewBranchSheet, OpensFromTheDraftAndOffersANewWorktreeOnlyOnTheOwnBox) {
    {
        GitDialogsView v;
        GitWorktree tree;
        tree.id = "shop--cart";
        tree.name = "cart";
        tree.path = "/home/you/cart";
        // The worktree has to be known before the draft names "shop--cart", since the title takes
        // the name "cart" from it.
        v.git.git.setWorktrees("shop", {tree});
        // The draft's last value, true, asks for a new worktree, so the sheet opens on
        // Place::Worktree.
        NewBranchSheet* sheet = newBranchSheetShown(v, NewBranchDraft{"shop--cart", std::string("main"), true});
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->shownTitle(), QStringLiteral("New Branch in cart"));
        EXPECT_TRUE(sheet->nameField()->text().isEmpty());
        EXPECT_EQ(sheet->fromField()->text(), QStringLiteral("main"));
        EXPECT_EQ(sheet->place(), Place::Worktree);
        EXPECT_EQ(sheet->footerLabel()->text(), QStringLiteral("Made from main and checked out in a new folder "
                                                               "beside cart, which stays as it is."));
        // The footer follows the field at once, without settle(), and names HEAD when no starting
        // point is given.
        sheet->fromField()->clear();
        EXPECT_EQ(sheet->footerLabel()->text(), QStringLiteral("Made from HEAD and checked out in a new folder "
                                                               "beside cart, which stays as it is."));
    }
    {
        GitDialogsView v(false);
        // The draft asks for a worktree here too, but on another's box the sheet falls back to
        // Place::Here.
        NewBranchSheet* sheet = newBranchSheetShown(v, NewBranchDraft{"shop", std::nullopt, true});
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->place(), Place::Here);
        PartSwitcher* places = sheet->placeSwitcher();
        EXPECT_EQ(places->accessibleLabel(1), QStringLiteral("Only Make It"));
        EXPECT_EQ(places->accessibleLabel(0), QStringLiteral("Switch to It Here"));
        // Setting the place from code is refused as well, so the rule does not rest on the
        // switcher alone.
        sheet->setPlace(Place::Worktree);
        EXPECT_EQ(sheet->place(), Place::Here);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
