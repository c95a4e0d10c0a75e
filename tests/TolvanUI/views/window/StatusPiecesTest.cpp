/*
 * Drives a real status bar over a scripted box and reads the outcome from its widgets and from the
 * models behind them. The fixture scripts the box, builds the bar over shared models and opens the
 * window's parts; a test then changes a model or clicks a piece. Clicks and direct model changes
 * are checked at once, but whatever waits for a reply from the box, the fake clock or a deferred
 * delete shows only after settle(). The popovers' open flags live in the Git and file models, so
 * tests check flag and popover side by side. The thin progress bar is tested on its own, without
 * the fixture.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/popups/StatusPopover.h"
#include "TolvanUI/views/design/progress/ThinProgress.h"
#include "TolvanUI/views/git/GitActionsMenuView.h"
#include "TolvanUI/views/languages/IndexStatusDetails.h"
#include "TolvanUI/views/languages/IndexStatusInline.h"
#include "TolvanUI/views/window/StatusBar.h"
#include "TolvanUI/views/window/StatusDatabase.h"
#include "TolvanUI/views/window/StatusDatabaseDetails.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/GitParts.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui {
namespace {

using testing::BoxHarness;

DBConnection savedAs(std::string id, std::string name, DBEnvironment environment) {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.environment = environment;
    c.host = "db.internal";
    c.port = 5432;
    c.database = "shop";
    return c;
}

// `connection` is the id of the saved connection that the .env database matches, or nullopt when
// it matches none. The database itself is always set; a test that wants a worktree without one
// resets `db` afterwards.
GitWorktree mainCheckout(std::optional<std::string> connection) {
    GitWorktree w;
    w.id = "web";
    w.repo = "web";
    w.name = "web-shop";
    w.path = "/home/you/web-shop";
    w.branch = "main";
    w.isMain = true;
    WorktreeDB db;
    db.host = "db.internal";
    db.port = 5432;
    db.database = "shop";
    db.connection = std::move(connection);
    db.sameAsMain = true;
    w.db = db;
    return w;
}

// The status bar over a window's Git parts, files and languages on a
// scripted box with the repository "web", shown alone; nothing in the
// workspace, so the bar shows that repository. Its branch menu is filled with
// the window's Git actions, as the window fills it.
struct StatusFixture {
    // Members are built from top to bottom and destroyed in reverse. The parts are made from the
    // harness, and the languages from the parts, the files and the harness, so this order has to
    // stay.
    BoxHarness h;
    testing::GitParts parts{h};
    FilesState files;
    LanguageSupport languages{parts.projectList(), files,   parts.reporter(), []() -> QCoro::Task<> { co_return; },
                              parts.calls(),       h.clock, *h.prefs,         QStringLiteral("this computer")};
    WindowPreferences preferences{*h.prefs};
    WindowPanels panels;
    // Made in the constructor's body, once the script and the projects are in place, and declared
    // last because it uses the members above.
    std::unique_ptr<StatusBar> status;

    // `script` answers the box's calls before the bar first asks.
    explicit StatusFixture(bool ownBox = true, std::function<void(tolvan::testing::FakeScript&)> script = {}) {
        if (script) script(*h.client);
        // The project the window's first loads find on the box.
        h.box->projects = {Project::make("shop", "Shop", {"web"}, {"api"}, {"dev", "live"})};
        // Set before the bar is built, so its first build already knows whether the box is this
        // computer. The branch menu and the Add Connection button depend on it.
        parts.projectList().setOwnBox(ownBox);
        status = std::make_unique<StatusBar>(ShellAreas{.projects = parts.scope(),
                                                        .git = parts.git(),
                                                        .gitRepos = parts.gitRepos(),
                                                        .banners = parts.banners(),
                                                        .workspace = parts.workspace(),
                                                        .files = files,
                                                        .languages = languages,
                                                        .preferences = preferences},
                                             panels);
        // Runs when the menu is about to show, not here, so `status` already holds the bar by
        // then. It captures the fixture itself, which therefore has to outlive the bar.
        status->setGitMenu([this](QMenu& menu, const std::string& checkout) {
            const GitAreas areas{parts.git(), parts.scope(), parts.git(), parts.gitSteps(), parts.gitRepos(), h.clock};
            GitActionsMenuView::fill(menu, areas, checkout, status.get());
        });
        status->resize(1000, 24);
        const std::vector<GitRepo> repos{GitRepo{"web", "web-shop", "/home/you/web-shop"}};
        // "live" is the production one and "dev" the local one. That "dev" is in use is also why
        // an imported connection with that id ends up as "dev-2" further down.
        const std::vector<DBConnection> saved{savedAs("live", "Shop Live", DBEnvironment::Production),
                                              savedAs("dev", "Shop Dev", DBEnvironment::Local)};
        h.client->answerAlways("repos", repos);
        h.client->answerAlways("connections", saved);
        FileRoot api;
        api.id = "api";
        api.name = "api";
        h.client->answerAlways("fileRoots", std::vector<FileRoot>{api});
        // The project list gets directly the same values the box answers with, so they are known
        // before the parts open, and a later load brings nothing different.
        parts.projectList().setAllRoots({api});
        parts.projectList().setAllRepos(repos);
        parts.projectList().setAllConnections(saved);
        // Tests read this piece's visibility and text right after a status change, with no
        // animation to wait for.
        status->indexPiece()->setAnimated(false);
        parts.open();
        settle();  // the bar's first loads of the repository land
    }
    // The bar goes first, since its menu callback and its areas refer to the other members. The
    // status loop is stopped while the clock and the box it was given still exist.
    ~StatusFixture() {
        status.reset();
        languages.statusLoop().stop();
    }
    StatusBar& bar() { return *status; }
    // Each round runs what is ready, deletes what was passed to deleteLater() and moves the clock
    // on by 1 ms, so chains of replies and short timers get through. That is 20 ms in all: a
    // longer timer does not fire. Deferred deletes are sent by hand because no event loop runs
    // here to deliver them. Pointers to pieces, popovers or buttons taken before this call may be
    // dangling after it, so look them up again.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            h.drain();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            h.clock.advance(std::chrono::milliseconds(1));
        }
        // Runs what the last step of the clock set off.
        h.drain();
    }
    // Puts the worktree straight into the Git model under the repository "web", without a
    // "worktrees" answer from the box, and only then shows the bar.
    void showWith(const GitWorktree& worktree) {
        parts.git().setWorktrees("web", {worktree});
        status->show();
        settle();
    }
    // Searches the bar anew on each call, because the piece comes and goes with the worktree's
    // database. Null when the bar shows none.
    StatusDatabase* database() { return bar().findChild<StatusDatabase*>(QStringLiteral("statusDatabase")); }
    // Null when there is no piece, when its popover is not open, or when the popover holds some
    // other content.
    StatusDatabaseDetails* details() {
        StatusDatabase* piece = database();
        return piece && piece->popover() ? qobject_cast<StatusDatabaseDetails*>(piece->popover()->content()) : nullptr;
    }
    // Empty both for a popover without buttons and for no popover at all, so check details() first
    // where the difference matters.
    QStringList buttonTitles() {
        QStringList titles;
        if (auto* d = details())
            for (PartButton* b : d->buttons()) titles << b->text();
        return titles;
    }
    // The title has to match exactly, including the ellipsis character at its end. Null when no
    // button has it, which callers assert on before they click.
    PartButton* button(const QString& title) {
        if (auto* d = details())
            for (PartButton* b : d->buttons())
                if (b->text() == title) return b;
        return nullptr;
    }
};

TEST(StatusDatabasePiece, ShowsTheEnvDatabaseRedOnlyForASavedProductionConnection) {
    struct Case {
        const char* what;
        std::optional<std::string> connection;
        bool withDb;
        std::optional<QString> text;
        bool red;
    };
    // A match shows the saved connection's name, and only its environment decides on red: "live"
    // gives "Shop Live" in red, "dev" gives "Shop Dev" without it. Without a match, the label is
    // built from host, port and database, as in "db.internal:5432/shop".
    const Case cases[] = {
        {"saved production", "live", true, QStringLiteral("Shop Live"), true},
        {"saved local", "dev", true, QStringLiteral("Shop Dev"), false},
        {"not saved: the address", std::nullopt, true, QStringLiteral("db.internal:5432/shop"), false},
        {"no .env database: no piece", std::nullopt, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusFixture f;
        GitWorktree worktree = mainCheckout(c.connection);
        if (!c.withDb) worktree.db.reset();
        f.showWith(worktree);
        StatusDatabase* piece = f.database();
        // Compares presence with expectation, so the last case passes with no piece at all. The
        // `continue` then keeps the null pointer from the label checks.
        ASSERT_EQ(piece != nullptr, c.text.has_value());
        if (!piece) continue;
        EXPECT_EQ(piece->label().text, *c.text);
        EXPECT_EQ(piece->label().production, c.red);
        EXPECT_EQ(piece->toolTip(), "Which database web-shop's .env points at.");
    }
}

TEST(StatusDatabasePiece, APieceWaitsForItsWorktreeToLoad) {
    // Unlike showWith(), this leaves the worktree to the box's answer, so the piece can appear
    // only once that load has landed.
    StatusFixture f(true, [](tolvan::testing::FakeScript& box) {
        box.answerAlways("worktrees", std::vector<GitWorktree>{mainCheckout("dev")});
    });
    f.status->show();
    f.settle();
    ASSERT_NE(f.database(), nullptr);
    EXPECT_EQ(f.database()->label().text, "Shop Dev");
    // The first call of each kind has to name the repository "web", the one the bar falls back to
    // with an empty workspace.
    EXPECT_EQ(f.h.client->calls("worktrees").front().args[0], "web");
    EXPECT_EQ(f.h.client->calls("status").front().args[0], "web");
}

TEST(StatusDatabasePiece, ThePopoverOffersWhatTheSavedConnectionsAndTheBoxAllow) {
    struct Case {
        const char* what;
        bool ownBox;
        std::optional<std::string> connection;
        QStringList buttons;
    };
    // With a match, the buttons are the same on either box. Only without one does the box count:
    // this computer offers to add the connection, another box offers nothing.
    const Case cases[] = {
        {"saved match", true, "dev", {"Open in Tables", "Edit Connection\u2026"}},
        {"saved match on another box", false, "dev", {"Open in Tables", "Edit Connection\u2026"}},
        {"no match on this computer", true, std::nullopt, {"Add Connection\u2026"}},
        {"no match on another box", false, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusFixture f(c.ownBox);
        f.showWith(mainCheckout(c.connection));
        ASSERT_NE(f.database(), nullptr);
        // The click sets the flag in the Git model and the popover is up at once, so no settle()
        // is needed before the checks.
        QTest::mouseClick(f.database(), Qt::LeftButton);
        EXPECT_TRUE(f.parts.git().statusDBOpen());
        ASSERT_NE(f.details(), nullptr);
        EXPECT_TRUE(f.database()->popover()->isVisible());
        EXPECT_EQ(f.details()->lines().front(), "web-shop's database");
        EXPECT_EQ(f.buttonTitles(), c.buttons);
    }
}

// That the window drops the flag when the active card changes is the root
// view's test.
TEST(StatusDatabasePiece, ThePopoverClosesByItsOwnDismissalAndWhenTheActiveCardChanges) {
    StatusFixture f;
    f.showWith(mainCheckout("dev"));
    QTest::mouseClick(f.database(), Qt::LeftButton);
    ASSERT_NE(f.database()->popover(), nullptr);
    // The popover closes itself here, so the flag in the model has to follow; left set, it would
    // claim an open popover that is gone.
    f.database()->popover()->close();  // a click outside or Escape
    EXPECT_FALSE(f.parts.git().statusDBOpen());

    QTest::mouseClick(f.database(), Qt::LeftButton);
    ASSERT_TRUE(f.parts.git().statusDBOpen());
    // The card is inserted before it is made active, since setActive() takes only its id.
    auto first = f.parts.cardFactory().makeWorkspaceCard(testing::noteCard(1, "one"));
    f.parts.workspace().insert(first);
    f.parts.workspace().setActive(first->id());
    f.settle();
    StatusDatabase* piece = f.database();
    EXPECT_TRUE(piece == nullptr || piece->popover() == nullptr);  // a note card shows no database
}

TEST(StatusDatabasePiece, EditAndOpenCloseThePopoverThenActOnTheSavedConnection) {
    StatusFixture f;
    f.showWith(mainCheckout("dev"));
    QTest::mouseClick(f.database(), Qt::LeftButton);
    ASSERT_NE(f.button("Edit Connection\u2026"), nullptr);
    QTest::mouseClick(f.button("Edit Connection\u2026"), Qt::LeftButton);
    // One click has to do both: drop the flag and hand the saved connection over for editing.
    // Neither waits for a reply.
    EXPECT_FALSE(f.parts.git().statusDBOpen());
    ASSERT_TRUE(f.parts.git().editConnection());
    EXPECT_EQ(f.parts.git().editConnection()->id, "dev");
    // Lets the closed popover be deleted, so the next click opens a fresh one and button()
    // searches that.
    f.settle();

    // The window brings up the sidebar on its database tab for it (the root
    // view's and the window model's tests).
    QTest::mouseClick(f.database(), Qt::LeftButton);
    ASSERT_NE(f.button("Open in Tables"), nullptr);
    QTest::mouseClick(f.button("Open in Tables"), Qt::LeftButton);
    EXPECT_FALSE(f.parts.git().statusDBOpen());
    // A count rather than a flag, so showing the connections twice for one click would fail too.
    EXPECT_EQ(f.parts.connectionsShown, 1);
    EXPECT_EQ(f.parts.projectList().selectedConnectionId(), "dev");
}

TEST(StatusDatabasePiece, AddConnectionRunsOnAfterThePopoverIsGone) {
    StatusFixture f;
    f.showWith(mainCheckout(std::nullopt));
    QTest::mouseClick(f.database(), Qt::LeftButton);
    ASSERT_NE(f.button("Add Connection\u2026"), nullptr);
    ImportedConnection imported;
    imported.connection = savedAs("dev", "shop", DBEnvironment::Local);
    // The answer is scripted but held back until release(), so the popover and the clicked button
    // are deleted while the request is under way. What runs after the reply must not touch either
    // of them.
    f.h.client->answer("envConnection", imported);
    f.h.client->deferNext("envConnection");
    QTest::mouseClick(f.button("Add Connection\u2026"), Qt::LeftButton);
    EXPECT_FALSE(f.parts.git().statusDBOpen());
    f.settle();  // the popover and its buttons are deleted meanwhile
    EXPECT_EQ(f.database()->popover(), nullptr);
    f.h.client->release("envConnection");
    f.settle();
    ASSERT_TRUE(f.parts.git().envConnection());
    EXPECT_EQ(f.parts.git().envConnection()->imported.connection.id, "dev-2");  // "dev" is taken
}

TEST(IndexStatusPiece, ComesWithTheActivityAndOpensItsPopover) {
    StatusFixture f;
    f.status->show();
    f.settle();
    // This piece exists from the start and is only hidden while idle, unlike the database piece,
    // which is absent when there is nothing to show. The pointer therefore stays good through the
    // whole test.
    IndexStatusInline* piece = f.bar().indexPiece();
    EXPECT_FALSE(piece->hasActivity());
    EXPECT_FALSE(piece->isVisible());

    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    busy.done = 1200;
    busy.total = 4800;
    f.files.setSymbolStatus("api", busy);
    EXPECT_TRUE(piece->hasActivity());
    EXPECT_TRUE(piece->isVisible());
    EXPECT_EQ(piece->activityText(), "Indexing api \u00B7 1,200 / 4,800");
    // 1200 of 4800 is 0.25, which a double holds exactly, so comparing for equality is fine.
    EXPECT_EQ(piece->progress()->value(), 0.25);
    EXPECT_EQ(piece->progress()->width(), IndexStatusInline::kBarWidth);
    EXPECT_EQ(piece->toolTip(), "Language support and indexing.");

    QTest::mouseClick(piece, Qt::LeftButton);
    EXPECT_TRUE(f.files.statusDetailsOpen());
    ASSERT_NE(piece->popover(), nullptr);
    auto* details = qobject_cast<IndexStatusDetails*>(piece->popover()->content());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->activityText(), "Indexing api \u00B7 1,200 / 4,800");
    piece->popover()->close();
    EXPECT_FALSE(f.files.statusDetailsOpen());

    // `done` and `total` keep their 1200 and 4800, so it is the phase alone that hides the piece.
    busy.phase = SymbolPhase::Idle;
    f.files.setSymbolStatus("api", busy);
    EXPECT_FALSE(piece->hasActivity());
    EXPECT_FALSE(piece->isVisible());
}

TEST(ThinProgressBar, FillsTheFractionClampedAndNeverBelowTwoPixels) {
    struct Case {
        double fraction;
        double expected;
    };
    // The fraction is held to 0 to 1, multiplied by the width of 60 and raised to at least 2. So
    // 0.01 gives 0.6 and becomes 2, 0.25 gives 15, and 1.7 counts as 1 and fills all 60.
    const Case cases[] = {{-0.5, 2}, {0, 2}, {0.01, 2}, {0.25, 15}, {1, 60}, {1.7, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_DOUBLE_EQ(ThinProgress::filledWidth(c.fraction, 60), c.expected);
    }
    QWidget host;
    auto* bar = new ThinProgress(&host);
    host.show();
    EXPECT_TRUE(bar->isSliding());  // no value: indeterminate
    bar->setValue(0.5);
    EXPECT_FALSE(bar->isSliding());
    // Without a value the bar would slide again if shown, so after this it is the hiding alone
    // that has to stop it.
    bar->setValue(std::nullopt);
    host.hide();
    EXPECT_FALSE(bar->isSliding());  // nothing moves while hidden
}

TEST(StatusBranchMenu, OffersTheBoxsGitStepsAndRunsThem) {
    GitStatus status;
    status.branch = "main";
    status.upstream = "origin/main";
    status.behind = 2;
    status.ahead = 1;
    // The reference to `status` is used only while the fixture is being constructed, when the
    // script runs.
    StatusFixture f(true, [&status](tolvan::testing::FakeScript& box) {
        box.answerAlways("status", status);
        box.answerAlways("remotes", GitRemoteInfo{{"origin"}, std::nullopt});
    });
    f.status->show();
    f.settle();
    auto* button = f.bar().findChild<QToolButton*>(QStringLiteral("branchMenu"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "web-shop: Pull, push, commit or switch the branch.");
    QMenu* menu = button->menu();
    // Fills the menu through the fixture's callback without opening it on screen.
    Q_EMIT menu->aboutToShow();
    QStringList titles;
    // Separators become "---", so the comparison covers the grouping as well. There is one title
    // per action, which lets an index into `titles` pick the action further down.
    for (QAction* action : menu->actions()) titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
    // The numbers come from the scripted status: 2 commits behind for Pull, 1 ahead for Push.
    EXPECT_EQ(titles, (QStringList{"Commit\u2026", "---", "Pull (2)", "Pull with Rebase", "Push (1)", "Fetch",
                                   "Never fetched", "---", "New Branch\u2026", "Stash Changes\u2026", "Stashes"}));

    GitActionResult pulled;
    pulled.status = status;
    // The box goes on answering "status" with 2 behind, so the 0 checked at the end can only come
    // from the pull's own result.
    pulled.status.behind = 0;
    f.h.client->answer("pull", pulled);
    menu->actions().at(titles.indexOf(QStringLiteral("Pull (2)")))->trigger();
    f.settle();
    ASSERT_EQ(f.h.client->callCount("pull"), 1u);
    EXPECT_EQ(f.h.client->calls("pull").front().args[0], "web");
    EXPECT_EQ(f.parts.git().repoStatus("web")->behind, 0);
}

TEST(StatusBranchMenu, ACheckoutWithoutRemotesOffersNothingToSync) {
    StatusFixture f(true, [](tolvan::testing::FakeScript& box) {
        box.answerAlways("remotes", GitRemoteInfo{{}, std::nullopt});
    });
    f.status->show();
    f.settle();
    auto* button = f.bar().findChild<QToolButton*>(QStringLiteral("branchMenu"));
    ASSERT_NE(button, nullptr);
    Q_EMIT button->menu()->aboutToShow();
    // `enabled` holds what can be chosen and `texts` everything shown. A sync entry may thus be
    // left out or greyed out, and the note about remotes may be a disabled line.
    QStringList enabled;
    QStringList texts;
    for (QAction* action : button->menu()->actions()) {
        texts << action->text();
        if (action->isEnabled() && !action->isSeparator()) enabled << action->text();
    }
    // Nothing syncs; committing, branching and stashing stay.
    for (const char* sync : {"Pull", "Pull with Rebase", "Push", "Publish Branch", "Fetch"})
        EXPECT_FALSE(enabled.contains(QString::fromLatin1(sync))) << sync;
    EXPECT_TRUE(enabled.contains(QStringLiteral("New Branch\u2026")));
    EXPECT_TRUE(texts.contains(QStringLiteral("No remote, nothing to pull or push")));
}

TEST(StatusBranchMenu, AnotherBoxWithoutGitWritesShowsAPlainLabel) {
    StatusFixture f(false);
    f.status->show();
    f.settle();
    // The button is not built at all here, rather than disabled; the repository's name stands in
    // the bar as text.
    EXPECT_EQ(f.bar().findChild<QToolButton*>(QStringLiteral("branchMenu")), nullptr);
    EXPECT_TRUE(f.bar().texts().contains("web-shop"));
}

TEST(StatusBarScreenshots, DatabaseAndIndexingPieces) {
    StatusFixture f;
    GitStatus status;
    status.branch = "feature/checkout";
    status.upstream = "origin/feature/checkout";
    status.behind = 1;
    status.ahead = 3;
    f.parts.git().setRepoStatus("web", status);
    f.showWith(mainCheckout("dev"));
    StatusBar& bar = f.bar();
    auto shoot = [&](const QString& state) {
        testing::saveShellScreenshots(bar, QStringLiteral("statusbar"), state, [&] { f.settle(); });
    };
    shoot(QStringLiteral("database"));

    // Swaps the worktree under the same repository while the bar is showing. The label has to turn
    // to production before the picture is taken, or it would show the wrong state.
    f.parts.git().setWorktrees("web", {mainCheckout("live")});
    f.settle();
    ASSERT_TRUE(f.database() && f.database()->label().production);
    shoot(QStringLiteral("production"));

    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    busy.done = 1200;
    busy.total = 4800;
    // Never set back to idle, so the indexing piece stays in the bar for the rest of the test.
    f.files.setSymbolStatus("api", busy);
    shoot(QStringLiteral("indexing"));
    QTest::mouseClick(bar.indexPiece(), Qt::LeftButton);
    ASSERT_NE(bar.indexPiece()->popover(), nullptr);
    testing::saveShellScreenshots(*bar.indexPiece()->popover(), QStringLiteral("statusbar"),
                                  QStringLiteral("index-popover"), [&] { bar.indexPiece()->popover()->update(); });
    bar.indexPiece()->popover()->close();

    // Back to the local connection, so the popover in the last picture belongs to "Shop Dev". The
    // piece is looked up again after settling.
    f.parts.git().setWorktrees("web", {mainCheckout("dev")});
    f.settle();
    QTest::mouseClick(f.database(), Qt::LeftButton);
    ASSERT_NE(f.details(), nullptr);
    testing::saveShellScreenshots(*f.database()->popover(), QStringLiteral("statusbar"), QStringLiteral("popover"),
                                  [&] { f.database()->popover()->update(); });
    // Taking the pictures must not have dismissed the popover.
    EXPECT_TRUE(f.parts.git().statusDBOpen());
}

}  // namespace
}  // namespace tolvan::ui
