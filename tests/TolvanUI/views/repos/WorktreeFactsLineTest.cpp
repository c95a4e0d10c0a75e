/*
 * Checks the line of facts about a linked worktree: when it has content, what it says, when it
 * offers to add the worktree's database, and that it follows changes to the worktree list.
 * FactsWindow prepares the fake repository first, and each test then builds a line on it for one
 * checkout id. The last test saves pictures of the line in both looks.
 */
#include "TolvanUI/views/repos/WorktreeFactsLine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"
#include "tests/TolvanUI/support/RepoTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// Repository "shop" with its main checkout and one worktree whose .env names
// a database no saved connection points at, which the repositories offer to
// add (or not).
struct FactsWindow {
    RepoTestAreas areas;
    GitWorktree fix = queueWorktree("fix-cart", std::string("fix/cart"), false);
    explicit FactsWindow(bool offered) {
        // The list handed to setWorktrees holds a copy of fix, so its base and database must be
        // filled in before that call. They are the two facts the line's text is checked for later.
        fix.base = "main";
        fix.db = queueDB("db.internal", 5432, "shop_fix");
        areas.git.git.setWorktrees("shop", {queueMain(), fix});
        // An offer is listed by the worktree's id, here "shop--fix-cart".
        if (offered) areas.git.repos.offers = {fix.id};
    }
    GitAreas git() { return areas.git.areas(); }
    Workspace& workspace() { return areas.cards.workspace(); }
};

TEST(WorktreeFactsLine, ShowsOnlyForAWorktreeWithFacts) {
    const struct Case {
        const char* what;
        const char* checkout;
        bool shows;
    } cases[] = {
        {"the main checkout", "shop", false},
        {"an unknown checkout", "shop--gone", false},
        {"a linked worktree", "shop--fix-cart", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FactsWindow w(true);
        // A line can be built for the main checkout and for an id that does not exist. It then has
        // no groups and a height of zero, so it takes up no room.
        WorktreeFactsLine line(w.git(), w.workspace(), c.checkout);
        EXPECT_EQ(!line.groups().empty(), c.shows);
        EXPECT_EQ(line.sizeHint().height() > 0, c.shows);
        if (c.shows) {
            EXPECT_TRUE(line.text().contains(QStringLiteral("main"))) << line.text().toStdString();
            EXPECT_TRUE(line.text().contains(QStringLiteral("shop_fix"))) << line.text().toStdString();
            EXPECT_FALSE(line.help().isEmpty());
        }
    }
}

// The button shows when the repositories offer the .env database (only this
// computer's box does, as WorktreeDatabases' test checks), and adds it.
TEST(WorktreeFactsLine, OffersToAddTheDatabaseOnlyWhenTheRepositoriesDo) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "offered" : "not offered");
        FactsWindow w(own);
        WorktreeFactsLine line(w.git(), w.workspace(), "shop--fix-cart");
        ASSERT_NE(line.addConnectionButton(), nullptr);
        // The button exists in both cases and is merely hidden without an offer. isHidden is asked
        // because the line itself is not shown in this test, so isVisible would be false either
        // way.
        EXPECT_EQ(!line.addConnectionButton()->isHidden(), own);
        if (!own) continue;
        QTest::mouseClick(line.addConnectionButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The whole list of calls is compared, so the click must lead to exactly one request,
        // naming this worktree.
        EXPECT_EQ(w.areas.git.repos.calls, std::vector<std::string>{"offerEnvConnection shop--fix-cart"});
    }
}

// The line follows the window: a worktree list without the worktree empties it.
TEST(WorktreeFactsLine, FollowsTheWindowsWorktrees) {
    FactsWindow w(true);
    WorktreeFactsLine line(w.git(), w.workspace(), "shop--fix-cart");
    ASSERT_FALSE(line.groups().empty());
    // The new list has the main checkout alone, as after the worktree's removal. The same line
    // object must notice it, once the event loop has had a turn.
    w.areas.git.git.setWorktrees("shop", {queueMain()});
    QCoreApplication::processEvents();
    EXPECT_TRUE(line.groups().empty());
}

TEST(WorktreeFactsLineScreenshots, AWorktreeWithItsDatabase) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // Set before the line is built, so the picture shows it in this look from the start.
        QApplication::setPalette(ThemeController::palette(look));
        FactsWindow w(true);
        WorktreeFactsLine line(w.git(), w.workspace(), "shop--fix-cart");
        // The width is fixed at 720 and the height is the one the line asks for, so the picture
        // has no empty space below it.
        line.resize(720, line.sizeHint().height());
        line.show();
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(line.grab().save(QStringLiteral("%1/worktree-facts-line-%2.png").arg(folder, theme)));
    }
    // The palette belongs to the application, so the light one is put back for the tests that run
    // after this.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
