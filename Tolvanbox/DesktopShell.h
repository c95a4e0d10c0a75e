#pragma once
// The program around its windows: the theme, the project windows and their
// registry, and the commands of the shared menus. Built once by main on the
// GUI thread after the box; lives until the program ends.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "TolvanUI/models/keys/CommandDispatcher.h"
#include "TolvanUI/models/shell/AppMenus.h"

namespace tolvan::ui {

class AgentNotifier;
class DesktopAppState;
class ThreadPoolExecutor;
class CommandLineTool;
class CommandRunner;
class ConnectionFiles;
class DesktopBox;
class DesktopServer;
class DevicesModel;
class DevicesWindow;
class GridCloseGuard;
class LocalServer;
class PairingWindow;
class Prefs;
class DesktopSystemActions;
class ProjectWindow;
class QuitController;
class SteadyClock;
class ThemeController;
class WindowRegistry;
class AppKeyFilter;
class KeymapStore;
class HttpUpdateFeed;
class SettingsWindow;
class UpdateNoticeDialog;
class Updater;

class DesktopShell : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint16_t kDefaultServerPort = 6868;

    // `box` may be null when the box could not be built; windows then show
    // why instead of a project, and there is no server. With a box, the
    // program's local server is built here (on `serverPort`) and started by
    // launchServer().
    DesktopShell(DesktopBox* box, Prefs& prefs, std::uint16_t serverPort = kDefaultServerPort,
                 QObject* parent = nullptr);
    ~DesktopShell() override;

    // `projectId`: the project the window opens on (a project menu's "Open
    // in New Window"); none for the one the box and this computer choose.
    ProjectWindow* openProjectWindow(std::optional<std::string> projectId = std::nullopt);
    // The project windows that were open when the program last ended, each
    // on the project it showed, in the order they opened; one window on the
    // project the box and this computer choose when none was. Answers the
    // first.
    ProjectWindow* restoreWindows();
    // Where the open windows' projects are kept across a restart: one entry
    // per project window, the empty text for one that has no project yet.
    static constexpr const char* kOpenWindowsKey = "windows.projects";
    WindowRegistry& windows() const { return *registry_; }
    ThemeController& theme() const { return *theme_; }

    QuitController& quitController() const { return *quit_; }
    CommandLineTool& commandLineTool() const { return *tool_; }
    // Null without a box.
    LocalServer* server() const;
    // Starts the server unless the user turned that off; call once the first
    // window is up.
    void launchServer();
    // The open pairing window, if any.
    PairingWindow* pairingWindow() const;
    DevicesWindow* devicesWindow() const { return devicesWindow_.get(); }
    AgentNotifier& agentNotifier() const { return *agentNotifier_; }
    // A later copy of the program asked this one to show itself: the key (or
    // newest) project window comes to the front, or a new one opens.
    void showWindows();

    // The menus of `window`'s menu bar (none: of no project window).
    AppMenuState menuState(const ProjectWindow* window) const;
    // Runs a command; window commands and sheets act on `window`, or on the
    // key project window when none is given (a key typed anywhere). False
    // when it did nothing and its key belongs to the focused field.
    // A key (the app-wide filter) waits while the window asks something and
    // toggles the palette; a menu item does neither.
    bool runCommand(const QString& commandId, ProjectWindow* window = nullptr,
                    CommandDispatcher::Origin origin = CommandDispatcher::Origin::Menu);
    // SIGTERM, SIGINT or SIGHUP: the Quit path, but nobody may be there to
    // answer a question, so cards that could not be saved are named on
    // standard error instead of in a window that waits for a click.
    void quitOnStopSignal();
    // The display connection gone: every window's open cards saved without
    // the event loop, by `deadline` at the latest. Answers the windows not saved.
    QStringList saveAtDisplayLoss(std::chrono::steady_clock::time_point deadline);

    Updater& updater() const { return *updater_; }
    // The Settings window, once opened.
    SettingsWindow* settingsWindow() const;

Q_SIGNALS:
    // Every command that this shell does not handle itself.
    void commandRequested(const QString& commandId);

private:
    void openPairing(QWidget* parent);
    // `asker`: the window to open over, none for the screen's centre.
    void openDevices(QWidget* asker);
    void openSettings(QWidget* asker);
    // The window a command came from, for placing the window it opens: the
    // one with the focus, else `from` (the window whose menu was used).
    static QWidget* askingWindow(QWidget* from);
    // The connections files of a window's model; none without a window.
    static ConnectionFiles* connectionFiles(const ProjectWindow* window);
    DevicesModel& devicesModel();
    // Writes the open project windows' projects, without `leaving` (a window
    // that is closing); a quit leaves them as they were before it.
    void storeOpenWindows(const ProjectWindow* leaving = nullptr);

    DesktopBox* box_;
    Prefs& prefs_;
    // The stored keymap, shared by every window while the shell lives.
    std::unique_ptr<KeymapStore> keymap_;
    bool quitBySignal_ = false;
    // The quit is closing every window: they still count as open for the
    // next start.
    bool quitting_ = false;
    std::unique_ptr<ThemeController> theme_;
    std::unique_ptr<WindowRegistry> registry_;
    std::unique_ptr<SteadyClock> clock_;
    std::unique_ptr<GridCloseGuard> grids_;  // every window's staged grid edits, asked about at quit
    std::unique_ptr<QuitController> quit_;
    std::unique_ptr<CommandRunner> runner_;
    std::unique_ptr<CommandLineTool> tool_;
    std::unique_ptr<DesktopSystemActions> system_;
    // Whether the program is in front, and the one notifier of agents'
    // signals that every window's model tells its news to.
    std::unique_ptr<DesktopAppState> appState_;
    std::unique_ptr<AgentNotifier> agentNotifier_;
    QPointer<QWidget> about_;
    std::unique_ptr<DesktopServer> server_;
    // Built when the Devices window first opens.
    std::shared_ptr<ThreadPoolExecutor> executor_;
    std::unique_ptr<DevicesModel> devicesModel_;
    std::unique_ptr<DevicesWindow> devicesWindow_;
    QPointer<PairingWindow> pairing_;
    std::unique_ptr<HttpUpdateFeed> feed_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<UpdateNoticeDialog> updateNotice_;
    QPointer<SettingsWindow> settings_;
    std::unique_ptr<AppKeyFilter> keys_;
};

}  // namespace tolvan::ui
