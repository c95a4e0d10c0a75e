#pragma once

// One project window of a desktop shell over a box in a data folder, as the
// end-to-end tests open it: in-memory prefs, the server not started on
// launch, the shell on an unused loopback port.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"
#include "Tolvanbox/WindowSession.h"
#include "tests/support/LoopbackPorts.h"

namespace tolvan::testing {

// Spins the event loop until the condition holds or the time is up.
inline bool eventually(const std::function<bool()>& condition, int ms = 30'000) {
    return QTest::qWaitFor(condition, ms);
}

struct ShellWindow {
    // Later leaves the box to be filled before the window's first loads.
    enum class Open { Now, Later };

    // `kept`: the stored settings of an earlier start, as a restart keeps them.
    explicit ShellWindow(const std::filesystem::path& data, Open when = Open::Now,
                         std::unique_ptr<ui::Prefs> kept = nullptr)
        : box(data), prefs(kept ? std::move(kept) : makePrefs()), shell(&box, *prefs, unusedLoopbackPort()) {
        if (when == Open::Now) open();
    }

    // A test deletes its windows where it needs them gone; whatever is still
    // open (a test that stopped early) goes before the shell.
    ~ShellWindow() {
        for (ui::ProjectWindow* left : shell.windows().windows()) delete left;
    }

    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    void open() {
        window = shell.openProjectWindow();
        session = window->findChild<ui::WindowSession*>();
    }
    // Opens the windows the stored settings name, as the program starts;
    // `window` is the first of them.
    void restore() {
        window = shell.restoreWindows();
        session = window->findChild<ui::WindowSession*>();
    }

    // Whether the window's session has loaded its first state in time.
    bool loaded(int ms = 30'000) {
        return session && eventually([this] { return session->isLoaded(); }, ms);
    }

    ui::AppModel& model() { return session->model(); }

    // Adds a folder to the window's project as the welcome's button does and
    // waits until the window lists a root; false when it does not in time.
    bool addFolder(const std::filesystem::path& folder) {
        bool added = false;
        auto adding = [](ui::AppModel& m, std::string path, bool& done) -> QCoro::Task<> {
            co_await m.folderAdding().registerFolder(std::move(path), false, m.projectList().projectId(), true);
            done = true;
        }(model(), folder.string(), added);
        return eventually([&] { return added && !model().projectList().roots().empty(); });
    }

    ui::DesktopBox box;
    std::unique_ptr<ui::Prefs> prefs;
    ui::DesktopShell shell;
    ui::ProjectWindow* window = nullptr;
    ui::WindowSession* session = nullptr;

private:
    static std::unique_ptr<ui::Prefs> makePrefs() {
        auto made = ui::Prefs::inMemory();
        made->setBool(QStringLiteral("server.startOnLaunch"), false);
        return made;
    }
};

}  // namespace tolvan::testing
