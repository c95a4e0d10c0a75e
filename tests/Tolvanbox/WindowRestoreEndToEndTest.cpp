// Every project window comes back on its own project when the program starts
// again: two windows on two projects, quit by the key, open again as two
// windows with those projects in their title bars; a window the user closed
// before the quit does not come back, and a switch of project in a window
// is what that window comes back on. Each start is a new box and shell on
// the same data folder and stored settings, as a restart of the program is.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"
#include "Tolvanbox/WindowSession.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;

// One start of the program: the box on the data folder, the shell with the
// stored settings, and the windows it restored, each loaded.
struct RestoreStart {
    RestoreStart(const std::filesystem::path& data, Prefs& prefs)
        : box(data), shell(&box, prefs, tolvan::testing::unusedLoopbackPort()) {}
    ~RestoreStart() {
        for (ProjectWindow* left : shell.windows().windows()) delete left;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool loaded() {
        return eventually([&] {
            const auto windows = shell.windows().windows();
            for (ProjectWindow* window : windows) {
                auto* session = window->findChild<WindowSession*>();
                if (!session || !session->isLoaded()) return false;
            }
            return !windows.empty();
        });
    }
    static AppModel& model(ProjectWindow* window) { return window->findChild<WindowSession*>()->model(); }
    // What the title bars show, in the order the windows opened, and the
    // project each window's model is on.
    std::vector<std::string> titles() const {
        std::vector<std::string> shown;
        for (ProjectWindow* window : shell.windows().windows())
            if (window->isVisible()) shown.push_back(window->windowTitle().toStdString());
        return shown;
    }
    std::vector<std::string> projects() const {
        std::vector<std::string> on;
        for (ProjectWindow* window : shell.windows().windows())
            if (window->isVisible()) on.push_back(model(window).projectList().projectId().value_or(""));
        return on;
    }

    DesktopBox box;
    DesktopShell shell;
};

// Quits by the key, as a person does, and waits until the quit has closed
// every window.
bool restoreQuitByKey(RestoreStart& start) {
    ProjectWindow* window = start.shell.windows().windows().back();
    QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    return eventually([&] {
        for (ProjectWindow* open : start.shell.windows().windows())
            if (open->isVisible()) return false;
        return true;
    });
}

struct WindowRestoreEndToEnd : ::testing::Test {
    WindowRestoreEndToEnd() {
        prefs->setBool(QStringLiteral("server.startOnLaunch"), false);
        DesktopBox box(data);
        auto client = box.newClient();
        client->saveProject(Project::make("alpha", "Alpha", {}, {}, {}));
        client->saveProject(Project::make("beta", "Beta", {}, {}, {}));
        client->saveProject(Project::make("gamma", "Gamma", {}, {}, {}));
    }

    // The first start: a window on alpha, then one on beta from alpha's
    // project menu, as "Open in New Window" opens it.
    void openTwo(RestoreStart& start) {
        ProjectWindow* first = start.shell.restoreWindows();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(start.loaded());
        ASSERT_TRUE(RestoreStart::model(first).projectList().hasProject("alpha"));
        bool switched = false;
        auto switching = [](AppModel& m, bool& done) -> QCoro::Task<> {
            co_await m.switching().switchProject("alpha");
            done = true;
        }(RestoreStart::model(first), switched);
        ASSERT_TRUE(eventually([&] { return switched; }));
        start.shell.openProjectWindow("beta");
        ASSERT_TRUE(start.loaded());
        ASSERT_EQ(start.titles(), (std::vector<std::string>{"Alpha", "Beta"}));
    }

    tolvan::testing::TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
};

TEST_F(WindowRestoreEndToEnd, TwoWindowsComeBackEachOnItsProject) {
    {
        RestoreStart start(data, *prefs);
        ASSERT_NO_FATAL_FAILURE(openTwo(start));
        ASSERT_TRUE(restoreQuitByKey(start));
    }
    RestoreStart again(data, *prefs);
    ASSERT_NE(again.shell.restoreWindows(), nullptr);
    ASSERT_TRUE(again.loaded());
    EXPECT_EQ(again.titles(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(again.projects(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(WindowRestoreEndToEnd, AClosedWindowStaysClosedAndASwitchedOneComesBackOnItsNewProject) {
    {
        RestoreStart start(data, *prefs);
        ASSERT_NO_FATAL_FAILURE(openTwo(start));
        const auto windows = start.shell.windows().windows();
        // The first window closed by its close button, the second switched
        // to gamma through the project list.
        QPointer<ProjectWindow> closed(windows.front());
        closed->close();
        ASSERT_TRUE(eventually([&] { return !closed || !closed->isVisible(); }));
        bool switched = false;
        auto switching = [](AppModel& m, bool& done) -> QCoro::Task<> {
            co_await m.switching().switchProject("gamma");
            done = true;
        }(RestoreStart::model(windows.back()), switched);
        ASSERT_TRUE(eventually([&] { return switched; }));
        ASSERT_EQ(start.titles(), (std::vector<std::string>{"Gamma"}));
        ASSERT_TRUE(restoreQuitByKey(start));
    }
    RestoreStart again(data, *prefs);
    ASSERT_NE(again.shell.restoreWindows(), nullptr);
    ASSERT_TRUE(again.loaded());
    EXPECT_EQ(again.titles(), (std::vector<std::string>{"Gamma"}));
    EXPECT_EQ(again.projects(), (std::vector<std::string>{"gamma"}));
}

}  // namespace
}  // namespace tolvan::ui
