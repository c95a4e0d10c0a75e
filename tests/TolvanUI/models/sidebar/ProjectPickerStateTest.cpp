/*
 * Drives a ProjectPickerState by menu ids, as a menu would, and checks the effect of each choice
 * on the project list, the sidebar, the preferences and the window actions. PickerWindow sets up a
 * box with two projects, opens the workspace areas on it and builds the picker last, with
 * callbacks that record instead of opening windows. Work started by a choice finishes when the
 * harness is drained, and tasks returned by the picker are run through the harness, so
 * expectations come after one or the other.
 */
#include "TolvanUI/models/sidebar/ProjectPickerState.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/settings/SettingsTabs.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestConnections.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

// Project "shop" (beside "blog") holding the connections given, on this
// computer's own box: a window's workspace areas and sidebar on it, and a
// picker whose window actions are recorded.
struct PickerWindow {
    // The order matters: the projects and the client's answers have to be in place before open()
    // and loadConnections() ask for them, and the connections are loaded before the picker exists.
    explicit PickerWindow(std::vector<DBConnection> connections = {sidebarTestConnection("a")}) {
        h.seedShop();
        stored = std::move(connections);
        // A connection has to be known in two places: its id on the project and its full record in
        // the client's answer below.
        for (const DBConnection& c : stored) h.box->projects[0].connections.push_back(c.id);
        // The handler captures this and reads stored at each call, so a PickerWindow has to stay
        // at the address where it was constructed.
        h.client->respondAlways("connections", [this](const tolvan::testing::FakeCall&) { return stored; });
        h.client->answerAlways("schema", sidebarTestSchema());
        model->open();
        h.run(model->areas().connectionSchemas().loadConnections());
        h.drain();
        // The folder callback looks up folderAdding() on each call rather than keeping what it
        // returned at construction.
        picker = std::make_unique<ProjectPickerState>(
            ProjectPickerState::Areas{model->projectList(), model->switching(), sidebar,
                                      QStringLiteral("this computer"),
                                      [this](std::string path) {
                                          return model->areas().folderAdding().newProjectFromFolder(std::move(path));
                                      }},
            *h.prefs, system,
            WindowActions{[this](const std::string& id) { openedWindows.push_back(id); },
                          [this] { ++settingsOpened; }});
        // Deleting is offered on the own box alone, so the tests start from the case where it is
        // allowed; one of them turns this off again.
        model->projectList().setOwnBox(true);
    }

    // Draining here lets a test check the outcome on the next line, even for choices that start a
    // task.
    void choose(const char* id) {
        picker->choose(QString::fromLatin1(id));
        h.drain();
    }
    // A key that was never stored reads as an empty string.
    QString pref(const char* key) const { return h.prefs->stringValue(QString::fromLatin1(key), QString()); }

    // Members are built in this order and destroyed in reverse. The harness comes first because
    // the areas and the sidebar are constructed from it, and the picker comes last so that it goes
    // before everything it was given. The areas are therefore constructed before the constructor
    // body seeds the box; what they read from it is read from open() onwards.
    BoxHarness h;
    std::vector<DBConnection> stored;
    std::unique_ptr<WorkspaceAreas> model = std::make_unique<WorkspaceAreas>(h);
    SidebarState sidebar{*h.prefs, QStringLiteral("this computer"), std::string("shop")};
    RecordingSystemActions system;
    std::vector<std::string> openedWindows;
    int settingsOpened = 0;
    std::unique_ptr<ProjectPickerState> picker;
};

TEST(ProjectPickerState, AddAndConnectionsEntriesPostTheirRequestToTheSidebarWhichShowsFirst) {
    const struct Case {
        const char* entry;
        bool hasConnections;
        std::optional<SidebarRequest> posted;
    } cases[] = {
        {ProjectPickerMenu::kAddFolder, true, SidebarRequest::add(SidebarTab::Files)},
        {ProjectPickerMenu::kAddConnection, true, SidebarRequest::add(SidebarTab::Db)},
        {ProjectPickerMenu::kExportConnections, true, SidebarRequest::exportConnections()},
        {ProjectPickerMenu::kImportConnections, true, SidebarRequest::importConnections()},
        // Export is off without connections; chosen anyway, it asks nothing.
        {ProjectPickerMenu::kExportConnections, false, std::nullopt},
        {ProjectPickerMenu::kImportConnections, false, SidebarRequest::importConnections()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.hasConnections ? "" : " without connections"));
        // Each case gets a fresh window, since a request stays pending and one left by an earlier
        // case could be mistaken for the new one.
        PickerWindow w(c.hasConnections ? std::vector{sidebarTestConnection("a")} : std::vector<DBConnection>{});
        // Confirms that the model really sees the connections, or their absence; otherwise the
        // refused export would prove nothing.
        ASSERT_EQ(w.model->projectList().connections().empty(), !c.hasConnections);
        QSignalSpy shown(&w.sidebar, &SidebarState::showWanted);
        w.choose(c.entry);
        // No sidebar in this window: the request stays pending for it.
        EXPECT_EQ(w.sidebar.sidebarRequest(), c.posted);
        // The wish to show the sidebar is tied to a posted request, so the refused export must not
        // bring the sidebar up either.
        EXPECT_EQ(shown.count(), c.posted ? 1 : 0);
        // Choosing Add Folder opens no folder dialog from the picker; it leaves a request for the
        // Files tab instead.
        EXPECT_TRUE(w.system.picks.empty());
    }
}

TEST(ProjectPickerState, ChoosingAProjectSwitchesTheWindowToIt) {
    PickerWindow w;
    QSignalSpy changed(w.picker.get(), &ProjectPickerState::changed);
    EXPECT_EQ(w.picker->shownName(), "Shop");
    EXPECT_EQ(w.picker->symbol(), "s.square.fill");
    w.choose("picker.switch:blog");
    EXPECT_EQ(w.model->projectList().projectId(), "blog");
    EXPECT_EQ(w.picker->shownName(), "Blog");
    EXPECT_EQ(w.picker->symbol(), "b.square.fill");
    // A lower bound, because a switch may signal more than once while it settles.
    EXPECT_GE(changed.count(), 1);
    // The label is told of the change, and the menu follows it.
    const std::vector<MenuItemData> menu = w.picker->menu();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0].symbol, "");
    EXPECT_EQ(menu[1].symbol, "checkmark");
}

TEST(ProjectPickerState, EditAndOpenGoThroughTheWindowActions) {
    PickerWindow w;
    // Edit leaves the project id and the tab in the preferences besides calling the window action,
    // which itself carries no argument.
    w.choose(ProjectPickerMenu::kEdit);
    EXPECT_EQ(w.settingsOpened, 1);
    EXPECT_EQ(w.pref(ProjectPickerState::kSettingsProjectKey), "shop");
    EXPECT_EQ(w.pref(SettingsTabs::kTabKey), "projects");

    w.choose("picker.open:blog");
    EXPECT_EQ(w.openedWindows, std::vector<std::string>{"blog"});
    EXPECT_EQ(w.model->projectList().projectId(), "shop");  // this window stays
}

TEST(ProjectPickerState, NewEmptyProjectStartsBlankThenCreatesSwitchesAndOpensItsSettings) {
    PickerWindow w;
    // Text from an earlier attempt, set before the spy starts: the menu choice has to clear it,
    // and the single signal counted below belongs to that choice.
    w.picker->setNewName(QStringLiteral("left over"));
    QSignalSpy naming(w.picker.get(), &ProjectPickerState::namingChanged);
    w.choose(ProjectPickerMenu::kNewEmpty);
    EXPECT_TRUE(w.picker->naming());
    EXPECT_EQ(w.picker->newName(), "");
    EXPECT_EQ(naming.count(), 1);

    // A blank name makes nothing and opens nothing.
    w.picker->setNewName(QStringLiteral("  \t "));
    w.h.run(w.picker->create());
    EXPECT_EQ(w.h.box->projects.size(), 2u);
    EXPECT_EQ(w.settingsOpened, 0);

    // The same name twice. It is trimmed to "Web App", and the id is made from it as "web-app";
    // the second time that id is taken, so the new project gets "web-app-2" while its name stays
    // unchanged.
    for (const char* id : {"web-app", "web-app-2"}) {
        SCOPED_TRACE(id);
        w.picker->setNewName(QStringLiteral("  Web App "));
        w.h.run(w.picker->create());
        EXPECT_EQ(w.h.box->projects.back().id, id);
        EXPECT_EQ(w.h.box->projects.back().name, "Web App");
        EXPECT_EQ(w.model->projectList().projectId(), id);
        EXPECT_EQ(w.pref(ProjectPickerState::kSettingsProjectKey), id);
        EXPECT_EQ(w.pref(SettingsTabs::kTabKey), "projects");
    }
    // One opening for each of the two projects created; the blank name added none.
    EXPECT_EQ(w.settingsOpened, 2);
}

TEST(ProjectPickerState, AFailedCreationOpensNoSettings) {
    PickerWindow w;
    // With the save refused, nothing that follows a creation may happen: the window stays on its
    // project and the settings stay closed.
    w.h.client->fail("saveProject", APIError("unavailable", "the box is busy"));
    w.picker->setNewName(QStringLiteral("Web App"));
    w.h.run(w.picker->create());
    EXPECT_EQ(w.settingsOpened, 0);
    EXPECT_EQ(w.model->projectList().projectId(), "shop");
}

TEST(ProjectPickerState, DeletingAsksFirstAndOnlyDeleteDeletes) {
    PickerWindow w;
    QSignalSpy asked(w.picker.get(), &ProjectPickerState::deletingChanged);
    // Counts both directions: one signal when the question appears and one when it goes away,
    // hence the two expected after the first answer.
    w.choose(ProjectPickerMenu::kDelete);
    ASSERT_TRUE(w.picker->deleting().has_value());
    EXPECT_EQ(w.picker->deleting()->id, "shop");

    // An answer names the project it is about. Declining closes the question without any call
    // reaching the client.
    w.picker->answerDeletion("shop", false);
    w.h.drain();
    EXPECT_FALSE(w.picker->deleting().has_value());
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(w.h.client->callCount("deleteProject"), 0u);

    w.choose(ProjectPickerMenu::kDelete);
    w.picker->answerDeletion("shop", true);
    w.h.drain();
    EXPECT_FALSE(w.picker->deleting().has_value());
    EXPECT_EQ(w.h.client->callCount("deleteProject"), 1u);
    // The window was on the deleted project, so it has to move to one that still exists.
    EXPECT_EQ(w.model->projectList().projectId(), "blog");  // the first project left
}

// The menu shows Delete disabled in both cases, but choose() takes an id and not an entry, so it
// has to check the conditions itself.
TEST(ProjectPickerState, DeleteAsksNothingWhereItCannotSucceed) {
    const struct Case {
        const char* name;
        bool ownBox;
        bool oneProject;
    } cases[] = {
        {"the only project", true, true},
        {"another box", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerWindow w;
        w.model->projectList().setOwnBox(c.ownBox);
        if (c.oneProject) {
            w.h.box->projects.pop_back();
            // Changing the box does not change the window's list; it has to be fetched again
            // before the picker can see a single project.
            w.h.run(w.model->projectList().refreshProjects());
            ASSERT_EQ(w.model->projectList().projects().size(), 1u);
        }
        w.choose(ProjectPickerMenu::kDelete);
        EXPECT_FALSE(w.picker->deleting().has_value());
    }
}

TEST(ProjectPickerState, NewProjectFromFolderMakesOneOnlyForAChosenFolder) {
    PickerWindow w;
    std::vector<GitRepo> repos;
    std::vector<FileRoot> roots;
    // Saved roots are echoed and then listed by "fileRoots", so a folder that was added is still
    // there when the list is read again. The repos stay empty, so the folder counts as one without
    // a repository.
    w.h.client->respondAlways("saveFileRoot", [&](const tolvan::testing::FakeCall& call) {
        roots.push_back(call.args.at(0).get<FileRoot>());
        return roots.back();
    });
    w.h.client->respondAlways("fileRoots", [&](const tolvan::testing::FakeCall&) { return roots; });
    w.h.client->respondAlways("repos", [&](const tolvan::testing::FakeCall&) { return repos; });

    // Cancelled: nothing is made.
    QSignalSpy choosing(w.picker.get(), &ProjectPickerState::choosingFolderChanged);
    // No answer has been queued, so the pick comes back as cancelled. The flag goes on and off
    // again, which makes two signals.
    w.h.run(w.picker->chooseFolder());
    EXPECT_EQ(choosing.count(), 2);
    EXPECT_FALSE(w.picker->choosingFolder());
    // The dialog was asked for once, so the unchanged project count comes from the cancelled pick
    // and not from a dialog that never ran.
    ASSERT_EQ(w.system.picks.size(), 1u);
    EXPECT_EQ(w.h.box->projects.size(), 2u);

    tolvan::testing::TempDir dir;
    // canonical() resolves symbolic links in the temporary path, such as /var on macOS, and throws
    // if the path does not exist. That is why "Notes" is appended afterwards and created on the
    // next line.
    const std::filesystem::path notes = std::filesystem::canonical(dir.path()) / "Notes";
    std::filesystem::create_directories(notes);
    // The answer has to be queued before chooseFolder() runs, because it is used up by the next
    // pick.
    w.system.answerNextPick(QString::fromStdString(notes.string()));
    w.h.run(w.picker->chooseFolder());
    ASSERT_EQ(w.h.box->projects.size(), 3u);
    // The project takes its name from the last part of the path.
    EXPECT_EQ(w.h.box->projects.back().name, "Notes");
    EXPECT_EQ(w.model->projectList().projectId(), w.h.box->projects.back().id);
}

}  // namespace
}  // namespace tolvan::ui::testing
