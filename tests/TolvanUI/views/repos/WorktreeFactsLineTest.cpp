#include "TolvanUI/views/repos/WorktreeFactsLine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

// Repository "shop" with its main checkout and one worktree whose .env names
// a database no saved connection points at.
struct FactsWindow {
    WindowHarness h;
    std::unique_ptr<AppModel> model = h.makeWindow(std::nullopt);
    GitWorktree fix = queueWorktree("fix-cart", std::string("fix/cart"), false);
    explicit FactsWindow(bool ownBox) {
        model->projectList().setOwnBox(ownBox);
        GitRepo repo;
        repo.id = "shop";
        repo.name = "shop";
        model->projectList().setAllRepos({repo});
        fix.base = "main";
        fix.db = queueDB("db.internal", 5432, "shop_fix");
        model->git().setWorktrees("shop", {queueMain(), fix});
    }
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
        WorktreeFactsLine line(WindowAreas::git(*w.model), w.model->workspace(), c.checkout);
        EXPECT_EQ(!line.groups().empty(), c.shows);
        EXPECT_EQ(line.sizeHint().height() > 0, c.shows);
        if (c.shows) {
            EXPECT_TRUE(line.text().contains(QStringLiteral("main"))) << line.text().toStdString();
            EXPECT_TRUE(line.text().contains(QStringLiteral("shop_fix"))) << line.text().toStdString();
            EXPECT_FALSE(line.help().isEmpty());
        }
    }
}

// Only this computer's box may save the .env database as a connection.
TEST(WorktreeFactsLine, OffersToAddTheDatabaseOnlyOnTheOwnBox) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own box" : "another device's box");
        FactsWindow w(own);
        WorktreeFactsLine line(WindowAreas::git(*w.model), w.model->workspace(), "shop--fix-cart");
        ASSERT_NE(line.addConnectionButton(), nullptr);
        EXPECT_EQ(!line.addConnectionButton()->isHidden(), own);
    }
}

// The line follows the window: a worktree list without the worktree empties it.
TEST(WorktreeFactsLine, FollowsTheWindowsWorktrees) {
    FactsWindow w(true);
    WorktreeFactsLine line(WindowAreas::git(*w.model), w.model->workspace(), "shop--fix-cart");
    ASSERT_FALSE(line.groups().empty());
    w.model->git().setWorktrees("shop", {queueMain()});
    QCoreApplication::processEvents();
    EXPECT_TRUE(line.groups().empty());
}

TEST(WorktreeFactsLineScreenshots, AWorktreeWithItsDatabase) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        FactsWindow w(true);
        WorktreeFactsLine line(WindowAreas::git(*w.model), w.model->workspace(), "shop--fix-cart");
        line.resize(720, line.sizeHint().height());
        line.show();
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(line.grab().save(QStringLiteral("%1/worktree-facts-line-%2.png").arg(folder, theme)));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
