#pragma once
// The program's own walk through its main features, asked for with
// TOLVAN_SMOKE=<folder>: once the first project window has loaded, it drives
// that window's areas through eight steps (add the folder, list it, open a
// file, show the Git changes, show the log, query an SQLite file, open the
// palette, open and close Settings), writes one line per step to standard
// error and ends the program with status 0 when all passed, else 1. The
// steps call the operations the controls call and wait on the state the
// views show. An overall deadline (TOLVAN_SMOKE_TIMEOUT seconds, 120 by
// default) ends a walk that hangs, from a thread of its own. GUI thread only,
// but for that deadline.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct Uuid;
}  // namespace tolvan

namespace tolvan::ui {

class Banners;
class CardLookup;
class ConnectionSchemas;
class FileTree;
class FolderAdding;
class GitState;
class OpenCards;
class ProjectList;
class SmokeLateSteps;
class SmokeSteps;
class WindowPanels;
class WindowPreferences;

// What the walk needs of the windows on screen; the program's widgets give it.
class SmokeHost {
public:
    enum class SettingsItem { Chosen, NoAppMenu, NoItem };

    virtual ~SmokeHost() = default;
    // One layout-and-paint pass over the visible windows.
    virtual void settleWindows() = 0;
    // The application's visible top-level windows, in the application's order.
    virtual std::vector<QObject*> visibleWindows() const = 0;
    virtual bool isVisible(QObject* window) const = 0;
    // Asks the window to close as its close button does.
    virtual void closeWindow(QObject* window) = 0;
    // Chooses the app menu's item with the Settings key (Ctrl+, and nothing more).
    virtual SettingsItem chooseSettingsItem() = 0;
    // Ends the program with `status` once the line saying so is written.
    virtual void endProcess(int status) = 0;
};

class SmokeWalk : public QObject {
    Q_OBJECT
public:
    // The error a step ends with; `why` is printed after the step's name.
    struct Failure {
        std::string why;
    };
    using Action = QCoro::Task<> (*)(SmokeWalk&);
    struct Step {
        const char* name;
        double limitSeconds;
        Action action;
    };

    static constexpr double kDefaultTimeoutSeconds = 120;

    // The walked window's areas, all owned by its window model.
    struct Areas {
        Clock& clock;
        Banners& banners;
        ProjectList& projects;
        WindowPreferences& preferences;
        FolderAdding& folderAdding;
        FileTree& tree;
        GitState& git;
        ConnectionSchemas& schemas;
        CardLookup& cards;
    };

    // Starts the walk when TOLVAN_SMOKE has a value and no walk was started
    // in this process, with a host made then; returns at once.
    static void start(Areas areas, WindowPanels& panels, const std::function<std::unique_ptr<SmokeHost>()>& host);

    // The overall limit from TOLVAN_SMOKE_TIMEOUT: the whole text a number in
    // the C locale (120 when absent or not one); none when no deadline can
    // be armed with it (infinite, not a number or beyond any timer).
    static std::optional<double> timeoutFrom(const char* text);
    // The folder as an absolute path without dot components or a trailing slash.
    static std::filesystem::path standardFolder(std::string_view text);

    SmokeWalk(Areas areas, WindowPanels& panels, std::unique_ptr<SmokeHost> host, std::filesystem::path folder,
              QObject* parent = nullptr);
    ~SmokeWalk() override;

    static const std::vector<Step>& steps();
    // Every step in order; false at the first that fails.
    QCoro::Task<bool> walk();
    // Writes the last line and ends the program.
    void finish(bool passed);
    // One line, and a line feed, to standard error in one write.
    static void say(std::string_view line);

    // What the steps drive the window with.
    const Areas& areas() const { return areas_; }
    const std::filesystem::path& folder() const { return folder_; }
    SmokeHost& host() const { return host_; }
    // None once the window's panels went.
    WindowPanels* panels() const;
    // A settle pass over the windows, then 20 ms; `times` of them.
    QCoro::Task<> settle(int times = 1);
    // Returns once `condition` holds; throws "timed out waiting for <what>"
    // once the step's deadline has passed first.
    QCoro::Task<> waitUntil(std::string what, std::function<bool()> condition);
    void focus(const Uuid& id);

private:
    // After a step that returned: settles and looks at the error banner.
    QCoro::Task<bool> report(const Step& step);

    // Whether the walked window is still open: its workspace goes with it.
    bool windowOpen() const { return !window_.isNull(); }

    Areas areas_;
    QPointer<OpenCards> window_;
    QPointer<Banners> banners_;
    QPointer<WindowPanels> panels_;
    std::unique_ptr<SmokeHost> ownHost_;
    SmokeHost& host_;
    const std::filesystem::path folder_;
    Clock::Instant deadline_ = Clock::Instant::max();
    std::unique_ptr<SmokeSteps> firstSteps_;
    std::unique_ptr<SmokeLateSteps> lateSteps_;
};

}  // namespace tolvan::ui
