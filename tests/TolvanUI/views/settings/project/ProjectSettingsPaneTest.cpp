/*
 * Builds the project settings pane on a simulated box and checks what it shows, what it saves and
 * what it asks the client for. The fixture puts two projects in the box, loads them through the
 * sidebar's models and hands those models to the pane. Edits go from the pane through the client
 * into h.box->projects, where the tests read them back. Client answers are set before the pane is
 * built, because the pane asks for search scopes and compose stacks by itself. After an action,
 * settle() gives timers and requests the time to finish.
 */
#include "TolvanUI/views/settings/project/ProjectSettingsPane.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"
#include "TolvanUI/models/settings/project/ProjectPermissions.h"
#include "TolvanUI/models/settings/project/SearchScopeRows.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/settings/project/ProjectPaneView.h"
#include "TolvanUI/views/settings/project/SearchScopeSectionView.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/TolvanUI/support/SidebarParts.h"

namespace tolvan::ui::testing {
namespace {

// Shop holds the repository web and the folder docs, and Blog holds docs too. That overlap is what
// the "via Blog" and "also in Blog" texts below depend on. The harness is declared before the
// model built on it, so it is destroyed after it.
struct ProjectTabFixture {
    BoxHarness h;
    std::unique_ptr<SidebarParts> model;

    explicit ProjectTabFixture(bool own = true) {
        Project shop = Project::make("shop", "Shop", {"web"}, {"docs"}, {}, true, true);
        h.box->projects = {shop, Project::make("blog", "Blog", {}, {"docs"}, {}, false, false, true)};
        model = std::make_unique<SidebarParts>(h);
        model->projectList().setOwnBox(own);
        h.run(model->projectList().loadProjects());
        model->projectList().setAllRepos({GitRepo{"web", "web", "/home/you/web"}});
        model->projectList().setAllRoots(
            {FileRoot{"web", "web", "/home/you/web", true}, FileRoot{"docs", "Docs", "/home/you/docs", false}});
        // Loading the list has already used the client. Clearing its record lets the call counts
        // in the tests start from zero.
        h.client->clearCalls();
    }
    // Advances one millisecond at a time and drains after each step, so work that starts another
    // timer can still see it run out within the same call. One jump of 50 ms would be followed by
    // a single drain.
    void settle(int ms = 50) {
        for (int i = 0; i < ms; ++i) {
            h.clock.advance(std::chrono::milliseconds(1));
            h.drain();
        }
    }
};

// isVisibleTo() asks whether a label would show if root were shown, so this also works on panes
// that were never shown, and it leaves out labels hidden inside them. The line breaks keep a
// searched phrase from matching across two labels.
QString shownLabels(QWidget& root) {
    QStringList texts;
    for (QLabel* label : root.findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(&root)) texts.push_back(label->text());
    return texts.join(u'\n');
}

TEST(ProjectSettingsPane, NoWindowOrNoListedProjectShowsNoWindow) {
    auto prefs = Prefs::inMemory();
    ProjectSettingsPane none(std::nullopt, *prefs, nullptr);
    EXPECT_EQ(none.paneView(), nullptr);
    EXPECT_TRUE(shownLabels(none).contains(QStringLiteral("No Window")));

    BoxHarness h;
    SidebarParts model(h);  // its list is not loaded yet
    ProjectSettingsPane empty(model.settings(), *h.prefs, nullptr);
    EXPECT_EQ(empty.paneView(), nullptr);
    h.box->projects = {Project::make("shop", "Shop", {}, {}, {})};
    // The pane is not built again here: it has to notice by itself that the list it was given has
    // been loaded.
    h.run(model.projectList().loadProjects());
    ASSERT_NE(empty.paneView(), nullptr);  // the list arrived
    EXPECT_EQ(empty.paneView()->pane().id(), "shop");
}

// "elsewhere" is in no loaded project, so the window's project shop is shown. "blog" is in the
// list and wins, although it is not the first project.
TEST(ProjectSettingsPane, AStoredProjectOfAnotherBoxFallsBackToTheWindowsProject) {
    const struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"elsewhere", "shop"}, {"blog", "blog"}, {"", "shop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ProjectTabFixture f;
        // The preference is stored before the pane is built, and nothing is drained before the
        // check, so the pane must have chosen its project by the end of its constructor.
        f.h.prefs->setString(QString::fromLatin1(ProjectSettingsPane::kProjectKey), QString::fromLatin1(c.stored));
        ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
        ASSERT_NE(tab.paneView(), nullptr);
        EXPECT_EQ(tab.paneView()->pane().id(), c.shown);
    }
}

// Switching the tab or closing the window deletes the pane: a name typed
// just before is stored, not dropped.
TEST(ProjectSettingsPane, ANameTypedJustBeforeThePaneGoesIsStored) {
    ProjectTabFixture f;
    auto tab = std::make_unique<ProjectSettingsPane>(f.model->settings(), *f.h.prefs, nullptr);
    tab->show();
    QLineEdit* name = tab->paneView()->nameField();
    // With the old name selected, the typed text replaces it instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Shop Front"));
    f.settle(100);
    // Typing and a wait of 100 ms have saved nothing yet. This proves that the save seen below
    // comes from deleting the pane.
    EXPECT_EQ(f.h.client->callCount("saveProject"), 0u);
    tab.reset();
    // The pane is already gone here. The save it began must finish without it, on the model and
    // client the fixture still owns.
    f.settle();
    EXPECT_EQ(f.h.box->projects.front().name, "Shop Front");
}

TEST(ProjectSettingsPane, OtherDevicesSwitchOnlyOnTheOwnBox) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        ProjectTabFixture f(own);
        ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
        tab.resize(640, 900);
        tab.show();
        ProjectPaneView* view = tab.paneView();
        ASSERT_NE(view, nullptr);
        const auto switches = view->findChildren<PartSwitch*>(QStringLiteral("switch:Shell Commands"));
        // The text is collected before the click, so these labels describe the pane as it opened.
        const QString labels = shownLabels(*view);
        if (!own) {
            EXPECT_TRUE(switches.empty());
            EXPECT_TRUE(labels.contains(QString::fromUtf8(ProjectPermissions::kOtherFooter)));
            auto* value = view->findChild<QLabel*>(QStringLiteral("value:File Edits"));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text(), QStringLiteral("On"));
            // Another box shows plain values in place of switches, so there is nothing to click
            // and switches.front() would read an empty list.
            continue;
        }
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("runsCode")), nullptr);
        EXPECT_TRUE(labels.contains(QStringLiteral("Docs: shell commands on, via Blog")));
        f.h.client->fail("saveProject", APIError("invalid", "refused"));
        QTest::mouseClick(switches.front(), Qt::LeftButton);
        f.settle();
        // The refusal shows in the pane and the switch is off again.
        auto* error = view->errorLine();
        EXPECT_TRUE(error->isVisible());
        // The switches are looked up again because the pane may have rebuilt its rows after the
        // refusal, which would leave the old pointers stale. The last one found is the newest if
        // an old row is still waiting to be deleted.
        const auto after = view->findChildren<PartSwitch*>(QStringLiteral("switch:Shell Commands"));
        ASSERT_FALSE(after.empty());
        EXPECT_FALSE(after.back()->isChecked());
        // The model must go back along with the widget, or the next save would send the refused
        // value again.
        EXPECT_FALSE(view->pane().project().shellOn());
    }
}

TEST(ProjectSettingsPane, ABoxWithoutScopeRoutesSaysSoInsteadOfLoading) {
    ProjectTabFixture f;
    f.h.client->failAlways("searchScope", APIError("unsupported", std::string(SearchScope::kUnsupportedMessage)));
    ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
    f.settle();
    ASSERT_EQ(tab.paneView()->scopeSections().size(), 2u);  // the repository, then the folder
    for (SearchScopeSectionView* section : tab.paneView()->scopeSections()) {
        auto* status = section->findChild<QLabel*>(QStringLiteral("scopeStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), QString::fromLatin1(SearchScopeRows::kUnsupportedText));
    }
    // An unsupported route is told in each section's status line only; it must not also raise the
    // window's error banner.
    EXPECT_FALSE(f.model->workspace().banners().errorBanner().has_value());
}

TEST(ProjectSettingsPane, TheAddFieldExcludesANormalisedPatternAndKeepsBlankText) {
    ProjectTabFixture f;
    SearchScopeInfo info;
    info.files = 10;
    f.h.client->answerAlways("searchScope", info);
    ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
    f.settle();
    SearchScopeSectionView* section = tab.paneView()->scopeSections().front();
    // Nothing is left of this text once the blanks and the slash are taken off, so it counts as
    // blank although the field is not empty.
    section->addField()->setText(QStringLiteral(" / "));
    EXPECT_FALSE(section->addButton()->isEnabled());
    // The direct call goes past the disabled button, so addTyped() itself must refuse a blank
    // pattern, keep the text and send no request.
    section->addTyped();
    EXPECT_EQ(section->addField()->text(), QStringLiteral(" / "));
    EXPECT_EQ(f.h.client->callCount("setSearchScope"), 0u);
    section->addField()->setText(QStringLiteral("  build/ "));
    EXPECT_TRUE(section->addButton()->isEnabled());
    section->addTyped();
    // The field is emptied at once, before settle() lets the request finish.
    EXPECT_TRUE(section->addField()->text().isEmpty());
    f.settle();
    EXPECT_EQ(f.h.client->callCount("setSearchScope"), 1u);
}

// The section asks for the stacks of the project's roots and offers their
// services for every script group; a chosen one becomes a row.
TEST(ProjectSettingsPane, ComposeOffersTheLoadedServicesAndAChoiceBecomesARow) {
    ProjectTabFixture f;
    ComposeStatus status;
    status.services = {ComposeServiceStatus{"web"}, ComposeServiceStatus{"db"}};
    f.h.client->answerAlways("composeStacks", status);
    ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
    f.settle();
    EXPECT_EQ(f.h.client->callCount("composeStacks"), 2u);  // web, then docs
    ProjectPaneView* view = tab.paneView();
    ASSERT_NE(view->findChild<QWidget*>(QStringLiteral("composeMenu")), nullptr);
    EXPECT_TRUE(shownLabels(*view).contains(QStringLiteral("Every script runs on this computer.")));
    // Sets the service db for the script group make through the pane's model. The new row, the
    // vanished "runs on this computer" text and the project in the box must all follow from this
    // one call.
    view->pane().setComposeDefault("make", "db");
    f.settle();
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("compose:make")), nullptr);
    EXPECT_FALSE(shownLabels(*view).contains(QStringLiteral("Every script runs on this computer.")));
    EXPECT_EQ(f.h.box->projects.front().composeDefault("make"), "db");
}

TEST(ProjectSettingsPane, EmptySectionsSayNoAndTheAddMenusOfferWhatOtherProjectsHold) {
    ProjectTabFixture f;
    f.h.box->projects.front() = Project::make("shop", "Shop", {}, {}, {});
    // The line above changes only the box. Without this second load, the model would still hold
    // the members the fixture gave Shop.
    f.h.run(f.model->projectList().loadProjects());
    ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
    ProjectPaneView* view = tab.paneView();
    const QString labels = shownLabels(*view);
    EXPECT_TRUE(labels.contains(QStringLiteral("No folders in this project.")));
    EXPECT_TRUE(labels.contains(QStringLiteral("No connections in this project.")));
    // Emits aboutToShow() by hand, so a menu that fills itself on opening is up to date without
    // being popped up. Disabled entries get " (off)", which lets one list comparison check both
    // text and state.
    const auto entries = [](QMenu* menu) {
        Q_EMIT menu->aboutToShow();
        QStringList out;
        for (QAction* action : menu->actions())
            out.push_back(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return out;
    };
    EXPECT_EQ(entries(view->addMenu(true)),
              (QStringList{QStringLiteral("Add Folder\u2026"), QStringLiteral("Add from Another Project")}));
    // Blog holds a folder but no connection, so "Add from Another Project" is enabled in the
    // folder menu and off in this one.
    EXPECT_EQ(entries(view->addMenu(false)),
              (QStringList{QStringLiteral("New Connection\u2026"), QStringLiteral("Add from Another Project (off)")}));
    // The folder Blog holds is offered with its holder's name.
    QMenu* from = view->addMenu(true)->actions().back()->menu();
    ASSERT_NE(from, nullptr);
    QStringList offered;
    for (QAction* action : from->actions()) offered.push_back(action->text());
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("web \u00b7 in no project"), QStringLiteral("Docs \u00b7 in Blog")}));
    from->actions().back()->trigger();
    f.settle();
    EXPECT_EQ(f.h.box->projects.front().folders, (std::vector<std::string>{"docs"}));
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("member:folder:docs")), nullptr);
}

TEST(ProjectSettingsPane, Screenshots) {
    for (const bool own : {true, false}) {
        ProjectTabFixture f(own);
        SearchScopeInfo info;
        info.scope = SearchScope::make(false, {"build"}, {});
        info.files = 12345;
        // Shown in units of 1024 bytes: 880000 / 1024 is about 859.4, which gives the "859 KB"
        // expected below.
        info.pathBytes = 880000;
        info.walkMilliseconds = 412;
        info.skipped = {{"node_modules", SearchSkip{SearchSkipKind{"standard"}, "node_modules", "npm"}}};
        f.h.client->answerAlways("searchScope", info);
        Project& shop = f.h.box->projects.front();
        shop.agentWorktrees = std::vector<std::string>{"../web-agents/*"};
        shop.setComposeDefault(std::string("app"), "make");
        // The reference shop changes the box's own project, so the list is loaded again before the
        // pane is built from it.
        f.h.run(f.model->projectList().loadProjects());
        ProjectSettingsPane tab(f.model->settings(), *f.h.prefs, nullptr);
        tab.resize(700, 1500);
        tab.show();
        f.settle();
        // Each member row's "…" is its menu button, not a shortened text.
        for (const Shot& shot : expectSoundShots(
                 tab, QStringLiteral("settings-project"), own ? QStringLiteral("own") : QStringLiteral("box"),
                 [] { QCoreApplication::processEvents(); }, {QStringLiteral("\u2026")})) {
            // value() gives an empty string for an index past the end, so a missing line fails its
            // check instead of crashing the test.
            const QStringList lines = shot.lines(&tab, &tab);
            EXPECT_EQ(lines.value(0), QStringLiteral("Project Shop"));
            // The project's folders in its order, each over its place.
            const auto web = lines.indexOf(QStringLiteral("web \u2026"));
            ASSERT_GE(web, 0) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(lines.value(web + 1), QStringLiteral("git \u00b7 /home/you/web"));
            EXPECT_EQ(lines.value(web + 2), QStringLiteral("Docs \u2026"));
            EXPECT_EQ(lines.value(web + 3), QStringLiteral("/home/you/docs \u00b7 also in Blog"));
            EXPECT_TRUE(lines.contains(QStringLiteral("12,345 files \u00b7 859 KB \u00b7 walked in 412 ms")));
            EXPECT_TRUE(lines.contains(QStringLiteral("Also live in ../web-agents/*")));
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
