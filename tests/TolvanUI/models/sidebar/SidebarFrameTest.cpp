/*
 * Drives SidebarFrame against a scripted box: requests posted on the shared SidebarState, the
 * folder chooser, the removal question and the edit sheet. The tests build a FrameWindow before
 * the frame, so the areas the frame works on outlive it. Where the frame's work is asynchronous, a
 * test drains the harness or runs the returned task first, and only then looks at the workspace,
 * the recorded picks or the client's calls.
 */
#include "TolvanUI/models/sidebar/SidebarFrame.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/state/GitLoads.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

// The frame's areas as the window makes them: the sidebar's, the window's
// settings, and a file tree loading the roots through the folder adding.
struct FrameWindow : SidebarTestAreas {
    SidebarState& state() { return sidebar; }
    // Filled by position, so the order here must follow the members of SidebarFrame::Areas. Two
    // frames made from one window work on the same state.
    SidebarFrame::Areas frameAreas() {
        return {sidebar,  areas.projectList(), areas.git(), areas.workspace(), preferences, schemas(), tree,
                adding(), areas.cardLookup()};
    }
    FolderAdding& adding() { return areas.areas().folderAdding(); }

    // The base is built first, so the areas are open and the connections loaded before these
    // members take hold of them; they also go before the base does.
    WindowPreferences preferences{areas.prefs()};
    // The loader keeps `this` and looks up the folder adding only when it is called, so a
    // FrameWindow must stay where it was built and never be copied or moved.
    FileTree tree{areas.projectList(),
                  areas.git(),
                  areas.banners(),
                  [this] { return adding().loadFileRoots(); },
                  areas.areas().calls(),
                  areas.prefs(),
                  QStringLiteral("this computer")};
    RecordingSystemActions actions;
    ConnectionFiles files{areas.scope(), areas.areas().reporter(), actions};
};

TEST(SidebarFrame, EachRequestIsTakenOnceAndOpensWhatItAsksFor) {
    const struct Case {
        const char* name;
        SidebarRequest request;
        bool asksConnection;
        bool exportWanted;
        // How many times a chooser was opened through the recording actions by the end of the
        // case.
        std::size_t picks;
    } cases[] = {
        {"add a connection", SidebarRequest::add(SidebarTab::Db), true, false, 0},
        {"add a repository", SidebarRequest::add(SidebarTab::Git), false, false, 1},
        {"add a folder", SidebarRequest::add(SidebarTab::Files), false, false, 1},
        {"add to the stacks does nothing", SidebarRequest::add(SidebarTab::Stack), false, false, 0},
        {"export", SidebarRequest::exportConnections(), false, true, 0},
        {"import picks a file", SidebarRequest::importConnections(), false, false, 1},
    };
    // Each row gets its own window, since the asking flag, the export flag and the picks would
    // otherwise carry over into the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameWindow w;
        SidebarFrame frame(w.frameAreas(), w.actions, &w.files, SidebarTab::Db);
        w.h.drain();
        // Attached after the first drain, so the count covers the posts alone and nothing from the
        // frame's start. The stack row opens nothing, yet it too must be taken and give two
        // signals.
        QSignalSpy changed(&w.state(), &SidebarState::sidebarRequestChanged);
        w.state().post(c.request);
        w.state().post(c.request);  // still pending: nobody is told again
        w.h.drain();
        EXPECT_EQ(w.state().sidebarRequest(), std::nullopt);
        EXPECT_EQ(changed.count(), 2);  // posted, then taken
        EXPECT_EQ(w.areas.workspace().asksForConnection(), c.asksConnection);
        EXPECT_EQ(w.files.exportWanted(), c.exportWanted);
        EXPECT_EQ(w.actions.picks.size(), c.picks);
    }
}

TEST(SidebarFrame, ARequestPostedBeforeTheSidebarIsTakenWhenItComesAndAgainWhenPostedAgain) {
    FrameWindow w;
    // No frame exists yet to hear the signal, so this passes only if a new frame also looks for a
    // request that is already waiting.
    w.state().post(SidebarRequest::add(SidebarTab::Db));
    SidebarFrame frame(w.frameAreas(), w.actions, &w.files, SidebarTab::Db);
    w.h.drain();
    EXPECT_TRUE(w.areas.workspace().asksForConnection());
    EXPECT_EQ(w.state().sidebarRequest(), std::nullopt);

    // Taking the first request left the flag set; clearing it makes the last expectation prove a
    // second take. An equal request counts as new once the earlier one is taken.
    w.areas.workspace().setAsksForConnection(false);
    w.state().post(SidebarRequest::add(SidebarTab::Db));
    w.h.drain();
    EXPECT_TRUE(w.areas.workspace().asksForConnection());
}

TEST(SidebarFrame, APickedFolderIsAddedThroughTheWindowsAddFolder) {
    FrameWindow w;
    SidebarFrame frame(w.frameAreas(), w.actions, &w.files, SidebarTab::Db);
    tolvan::testing::TempDir dir;
    // A temporary directory can lie behind a symlink; the resolved path is the one searched for
    // below.
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    w.actions.answerNextPick(QString::fromStdString(folder));
    // Drops the calls made during setup, so a match below can only come from choosing the folder.
    w.h.client->clearCalls();
    w.h.run(frame.chooseFolder());
    ASSERT_EQ(w.actions.picks.size(), 1u);
    const auto calls = w.h.client->calls();
    // Looks through the arguments of every call as JSON text, which ties the test to the path
    // being sent and not to the name of the call. dump() escapes quotes and backslashes, so the
    // path must hold neither.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [&](const auto& call) { return call.args.dump().find(folder) != std::string::npos; }));
}

// The chooser opens in the project's folder, not wherever the program
// was started from.
TEST(SidebarFrame, TheFolderChooserStartsInTheProjectsFolder) {
    FrameWindow w;
    w.areas.projectList().setOwnBox(true);
    w.h.box->projects = {Project::make("shop", "Shop", {"app"}, {}, {})};
    w.h.run(w.areas.projectList().loadProjects());
    // The project only names the repository "app"; its path comes from this list, and that path is
    // the start folder expected below.
    w.areas.projectList().setAllRepos({GitRepo{"app", "app", "/work/shop/app"}});
    SidebarFrame frame(w.frameAreas(), w.actions, &w.files, SidebarTab::Db);
    // No folder comes back from this pick, but it is still recorded with the folder it started in.
    w.actions.answerNextPick(std::nullopt);
    w.h.run(frame.chooseFolder());
    ASSERT_EQ(w.actions.picks.size(), 1u);
    EXPECT_EQ(w.actions.picks[0].startFolder, QStringLiteral("/work/shop/app"));
}

TEST(SidebarFrame, TheRemovalQuestionNamesTheConnectionAndRemoveDeletesIt) {
    FrameWindow w;
    SidebarFrame frame(w.frameAreas(), w.actions, &w.files, SidebarTab::Db);
    w.h.drain();
    // Without a connection the title falls back to the general question; with "a" it uses the name
    // Alpha and not the id.
    EXPECT_EQ(SidebarFrame::removalTitle(std::nullopt), QStringLiteral("Remove the connection?"));
    frame.askRemoval("a");
    ASSERT_TRUE(frame.removing());
    EXPECT_EQ(SidebarFrame::removalTitle(frame.removing()), QStringLiteral("Remove Alpha?"));
    EXPECT_TRUE(frame.removalNote(*frame.removing()).startsWith(QStringLiteral("Tolvanbox forgets it on this box")));

    // A refusal closes the question as an acceptance does, but sends nothing to the box.
    frame.answerRemoval("a", false);
    EXPECT_FALSE(frame.removing());
    EXPECT_EQ(w.h.client->callCount("deleteConnection"), 0u);

    frame.askRemoval("b");
    frame.answerRemoval("b", true);
    // The deletion reaches the client only once the queued work has run.
    w.h.drain();
    EXPECT_FALSE(frame.removing());
    const auto deleted = w.h.client->calls("deleteConnection");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].args[0], "b");
}

TEST(SidebarFrame, EditingGoesToTheWindowsSheetAndOnlyFixesTheShownTab) {
    FrameWindow w;
    // The stored tab and the fixed tab differ on purpose: the frame with a fixed tab ignores the
    // stored Git, the one given nullopt follows it.
    w.preferences.setSidebarTab(SidebarTab::Git);
    SidebarFrame frame(w.frameAreas(), w.actions, &w.files, SidebarTab::Db);
    EXPECT_EQ(frame.shownTab(), SidebarTab::Db);
    SidebarFrame free(w.frameAreas(), w.actions, &w.files, std::nullopt);
    EXPECT_EQ(free.shownTab(), SidebarTab::Git);

    // The frame opens no sheet of its own; it leaves the connection in the window's Git state,
    // where the test finds it without draining.
    frame.edit("b");
    ASSERT_TRUE(w.areas.git().editConnection());
    EXPECT_EQ(w.areas.git().editConnection()->id, "b");
}

}  // namespace
}  // namespace tolvan::ui::testing
