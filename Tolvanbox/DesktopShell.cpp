#include "Tolvanbox/DesktopShell.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMessageBox>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/about/AboutInfo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/ModelCommandWindow.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/devices/DevicesModel.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActionsMenu.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/grid/GridCloseGuard.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/palette/PaletteCommands.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/AgentNotifier.h"
#include "TolvanUI/models/repos/AgentSignals.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/models/runtime/WindowActions.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/server/ActivityMenu.h"
#include "TolvanUI/models/settings/Updater.h"
#include "TolvanUI/models/shell/CommandTargets.h"
#include "TolvanUI/models/shell/GitMenu.h"
#include "TolvanUI/models/shell/QuitController.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/shell/WorkspaceMenus.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/tool/CommandLineTool.h"
#include "TolvanUI/models/tool/CommandRunner.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/about/AboutWindow.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/design/text/PlainMessageText.h"
#include "TolvanUI/views/desktop/DesktopSystemActions.h"
#include "TolvanUI/views/devices/DevicesWindow.h"
#include "TolvanUI/views/devices/PairingWindow.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/git/GitDialogAnswers.h"
#include "TolvanUI/views/git/StashActionsMenu.h"
#include "TolvanUI/views/grid/GridCloseAlert.h"
#include "TolvanUI/views/keys/ShortcutsPanel.h"
#include "TolvanUI/views/runtime/DesktopAppState.h"
#include "TolvanUI/views/server/ServerStatusButton.h"
#include "TolvanUI/views/settings/SettingsPanes.h"
#include "TolvanUI/views/settings/SettingsWindow.h"
#include "TolvanUI/views/settings/UpdateNoticeDialog.h"
#include "TolvanUI/views/settings/project/ProjectSettingsPane.h"
#include "TolvanUI/views/shell/AppKeyFilter.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowPlacement.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "TolvanUI/views/tool/ToolAlertDialog.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopServer.h"
#include "Tolvanbox/HttpUpdateFeed.h"
#include "Tolvanbox/WindowSession.h"

namespace tolvan::ui {

static_assert(DesktopShell::kDefaultServerPort == LocalServer::kDefaultPort);

DesktopShell::DesktopShell(DesktopBox* box, Prefs& prefs, std::uint16_t serverPort, QObject* parent)
    : QObject(parent),
      box_(box),
      prefs_(prefs),
      keymap_(std::make_unique<KeymapStore>(&prefs)),
      theme_(std::make_unique<ThemeController>()),
      registry_(std::make_unique<WindowRegistry>()),
      clock_(std::make_unique<SteadyClock>()) {
    KeymapStore::setShared(keymap_.get());
    theme_->applyStored(prefs_);
    theme_->followDesktop();
    // The Settings window stores a new choice; every window takes it at once.
    connect(&prefs_, &Prefs::changed, theme_.get(), [this](const QString& key) {
        if (key == QLatin1String(kAppThemeKey)) theme_->applyStored(prefs_);
    });
    system_ = std::make_unique<DesktopSystemActions>();
    appState_ = std::make_unique<DesktopAppState>();
    agentNotifier_ = std::make_unique<AgentNotifier>(*system_, [state = appState_.get()] { return state->isActive(); });
    runner_ = std::make_unique<ProcessCommandRunner>();
    // The link under the user's home needs no administrator; ~/.local/bin is
    // on PATH in Debian's default profile.
    tool_ = std::make_unique<CommandLineTool>(
        CommandLineTool::besideProgram(QCoreApplication::applicationDirPath()),
        QString::fromStdString(AgentSetup::userLinkPath(QDir::homePath().toStdString())), false, *runner_);
    if (box_) server_ = std::make_unique<DesktopServer>(box_->services(), prefs_, *clock_, serverPort);
    QPointer<DesktopShell> self(this);
    grids_ = std::make_unique<GridCloseGuard>();
    quit_ = std::make_unique<QuitController>(*clock_, [self] {
        // The quit has dealt with every window: close them without asking
        // again. The server stops before the event loop ends, so its socket
        // file goes with it.
        if (self) {
            self->quitting_ = true;
            for (ProjectWindow* window : self->registry_->windows()) window->closeWithoutGuard();
            if (self->server_) self->server_->quit();
        }
        QApplication::quit();
    });
    // Staged grid edits in any window are asked about before anything is
    // saved; a Cancel, or a save that leaves edits behind, keeps everything open.
    quit_->addVeto(this, [self]() -> QCoro::Task<bool> {
        if (!self) co_return true;
        if (self->quitBySignal_) {
            // Nobody is there to answer on a stop signal: name the grids whose
            // staged edits were not written, as for unsaved cards, and go on.
            QStringList titles;
            for (const auto& staged : self->grids_->stagedEditors()) {
                if (!staged.workspace) continue;
                if (const auto card = staged.workspace->card(staged.card)) titles << card->model().title();
            }
            if (!titles.isEmpty())
                std::fprintf(stderr, "tolvanbox: quit on a stop signal; staged edits not written: %s\n",
                             titles.join(QStringLiteral(", ")).toUtf8().constData());
            co_return true;
        }
        QPointer<DesktopShell> shell = self;
        auto ask =
            GridCloseAlert::asker([shell]() -> QWidget* { return shell ? shell->registry_->active() : nullptr; });
        co_return co_await self->grids_->shouldQuit(std::move(ask));
    });
    quit_->setUnsavedNotice([self](const QStringList& titles) {
        if (self && self->quitBySignal_) {
            std::fprintf(stderr, "tolvanbox: quit on a stop signal; not saved: %s\n",
                         titles.join(QStringLiteral(", ")).toUtf8().constData());
            return;
        }
        // The program's one nested event loop: it ends right after.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tolvanbox"),
                        QStringLiteral("Some open cards could not be saved to the box before quitting."),
                        QMessageBox::Ok);
        PlainMessageText::setInformative(box, QStringLiteral("Not saved: %1.").arg(titles.join(QStringLiteral(", "))));
        box.exec();
    });
    const AboutInfo about = AboutInfo::current();
    feed_ = std::make_unique<HttpUpdateFeed>();
    updater_ = std::make_unique<Updater>(feed_.get(), prefs_, *clock_, about.version, about.build);
    updateNotice_ = std::make_unique<UpdateNoticeDialog>(
        *updater_, *system_, [self]() -> QWidget* { return self ? self->registry_->active() : nullptr; });
    // Quit and Settings act from any window and any field.
    keys_ = std::make_unique<AppKeyFilter>(
        [self](const QString& id) { return self && self->runCommand(id, nullptr, CommandDispatcher::Origin::Key); });
    qApp->installEventFilter(keys_.get());
    // Logging out saves the windows the way Quit does.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this] { runCommand(QString::fromLatin1(AppMenus::kQuit)); });
}

DesktopShell::~DesktopShell() {
    // The windows use the models and the server: they go first.
    delete pairing_.data();
    delete settings_.data();
    devicesWindow_.reset();
    devicesModel_.reset();
    // The calls run against the box, which may go right after the shell; a
    // task still suspended on a call keeps the executor itself alive. A
    // change feed call would hold the wait up to 20 s, a shell output poll
    // up to 2 s: they end first.
    if (box_) box_->endWaits();
    if (executor_) executor_->waitForRunningCalls();
}

LocalServer* DesktopShell::server() const { return server_ ? &server_->server() : nullptr; }

PairingWindow* DesktopShell::pairingWindow() const { return pairing_; }

SettingsWindow* DesktopShell::settingsWindow() const { return settings_; }

void DesktopShell::launchServer() {
    if (server_) server_->launch();
}

ConnectionFiles* DesktopShell::connectionFiles(const ProjectWindow* window) {
    if (!window) return nullptr;
    auto* model = window->findChild<AppModel*>();
    return model ? model->findChild<ConnectionFiles*>() : nullptr;
}

AppMenuState DesktopShell::menuState(const ProjectWindow* window) const {
    AppMenuState state;
    // Each project window has its own menu bar, whose commands act on it.
    state.hasKeyProjectWindow = window != nullptr;
    state.canCheckForUpdates = updater_->canCheck();
    if (ConnectionFiles* files = connectionFiles(window))
        state.canExportConnections = files->canRun(QString::fromLatin1(ConnectionFiles::kExportCommand));
    const auto* model = window ? window->findChild<AppModel*>() : nullptr;
    const auto* panels = window ? window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    std::optional<WorkspaceMenus::Window> menus;
    if (model)
        menus.emplace(WorkspaceMenus::Window{
            model->workspace(),
            model->scope(),
            model->openers(),
            {model->prefs(), model->scope(), model->git()},
            model->preferences(),
            SidebarTabs::offered({model->sidebar(), model->scope(), model->git(), model->preferences()})});
    const WorkspaceMenus::Window* shown = menus ? &*menus : nullptr;
    state.cardItems = WorkspaceMenus::cardMenu(shown);
    state.goItems = WorkspaceMenus::goMenu(shown);
    if (model) {
        const GitMenu::Window git{
            {model->scope(), model->git(), model->workspace()}, model->clock(), model->allowsGitWrites()};
        state.gitItems = GitMenu::items(&git);
    } else {
        state.gitItems = GitMenu::items(nullptr);
    }
    state.viewItems = WorkspaceMenus::viewItems(shown, panels && panels->sidebarHidden());
    state.helpItems = WorkspaceMenus::helpItems(shown);
    if (LocalServer* server = this->server()) {
        state.hasServer = true;
        state.serverHasTask = server->hasTask();
        state.startOnLaunch = prefs_.boolValue(QString::fromLatin1(LocalServer::kStartOnLaunchKey), true);
        state.remoteAccess = server->remoteAccess();
        state.deviceCount = static_cast<int>(server->devices().devices.size());
        state.remoteWrites = ActivityMenuData::remoteWrites(server->remoteWrites());
        state.agentQueries = ActivityMenuData::agentQueries(server->agentQueries());
    }
    return state;
}

ProjectWindow* DesktopShell::openProjectWindow(std::optional<std::string> projectId) {
    QPointer<DesktopShell> self(this);
    auto* window = new ProjectWindow(
        [self](ProjectWindow& from) { return AppMenus::menuBar(self ? self->menuState(&from) : AppMenuState{}); },
        [self](ProjectWindow& from, const QString& id) {
            if (self) self->runCommand(id, &from);
        });
    // A second window opens at the default place, not on top of the first.
    window->keepGeometryIn(prefs_, registry_->windows().empty());
    registry_->add(window);
    if (box_) {
        if (!executor_) executor_ = std::make_shared<ThreadPoolExecutor>();
        // The window's project menu opens another window, or Settings as
        // the Settings command does from that window.
        QPointer<ProjectWindow> from(window);
        WindowActions actions;
        actions.openWindow = [self](const std::string& project) {
            if (self) self->openProjectWindow(project);
        };
        actions.openSettings = [self, from] {
            if (self && from) self->runCommand(QString::fromLatin1(AppMenus::kSettings), from);
        };
        auto* session = new WindowSession(*window, *box_, executor_, *clock_, prefs_, *quit_, *system_, *grids_,
                                          actions, std::move(projectId));
        session->model().gitRepos().agents().setNotifier(agentNotifier_.get());
        // Each window keeps its own project for the next start, as it shows it.
        connect(&session->model().projectList(), &ProjectScope::projectIdChanged, this, [self] {
            if (self) self->storeOpenWindows();
        });
        connect(window, &ProjectWindow::closing, this, [self, from] {
            if (self && from) self->storeOpenWindows(from);
        });
    }
    if (LocalServer* server = this->server()) {
        window->stripLayout()->addWidget(new ServerStatusButton(*server, prefs_, [self] {
            if (self) self->runCommand(QString::fromLatin1(AppMenus::kSettings));
        }));
    }
    window->show();
    storeOpenWindows();
    return window;
}

ProjectWindow* DesktopShell::restoreWindows() {
    const QStringList stored = prefs_.stringListValue(QString::fromLatin1(kOpenWindowsKey)).value_or(QStringList());
    ProjectWindow* first = nullptr;
    for (const QString& project : stored) {
        ProjectWindow* window =
            openProjectWindow(project.isEmpty() ? std::nullopt : std::optional(project.toStdString()));
        if (!first) first = window;
    }
    return first ? first : openProjectWindow();
}

void DesktopShell::storeOpenWindows(const ProjectWindow* leaving) {
    if (quitting_ || !box_) return;
    QStringList projects;
    for (ProjectWindow* window : registry_->windows()) {
        if (window == leaving || !window->isVisible()) continue;
        const auto* session = window->findChild<WindowSession*>();
        if (!session) continue;
        const std::optional<std::string>& id = session->model().projectList().projectId();
        projects << (id ? QString::fromStdString(*id) : QString());
    }
    prefs_.setStringList(QString::fromLatin1(kOpenWindowsKey), projects);
}

void DesktopShell::showWindows() {
    ProjectWindow* window = registry_->anyWindow();
    if (!window) window = openProjectWindow();
    // Out of the dock or task bar, but a maximized window stays maximized
    // (showNormal would shrink it).
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // Wayland may only mark the window as asking for attention.
    window->raise();
    window->activateWindow();
}

void DesktopShell::quitOnStopSignal() {
    quitBySignal_ = true;
    quit_->requestQuit();
}

QStringList DesktopShell::saveAtDisplayLoss(std::chrono::steady_clock::time_point deadline) {
    quitBySignal_ = true;
    return quit_->saveWithoutEventLoop(deadline);
}

bool DesktopShell::runCommand(const QString& commandId, ProjectWindow* window, CommandDispatcher::Origin origin) {
    if (!window) window = registry_->active();
    if (commandId == QLatin1String(AppMenus::kQuit)) {
        quit_->requestQuit();
        return true;
    }
    if (commandId == QLatin1String(AppMenus::kAbout)) {
        if (!about_) about_ = new AboutWindow(AboutInfo::current(), *system_);
        WindowPlacement::present(about_, askingWindow(window));
        return true;
    }
    if (commandId == QLatin1String(AppMenus::kSettings)) {
        openSettings(askingWindow(window));
        return true;
    }
    if (commandId == QLatin1String(AppMenus::kCheckForUpdates)) {
        updater_->checkForUpdates();
        return true;
    }
    if (commandId == QLatin1String(AppMenus::kSendFeedback)) {
        system_->openUrl(
            AboutInfo::current().feedbackMail(AboutInfo::currentSystemName(), AboutInfo::currentHardwareModel()));
        return true;
    }
    if (commandId == QLatin1String(AppMenus::kInstallTool)) {
        QPointer<QWidget> parent(window);
        CommandLineTool::Ask ask = [parent](ToolAlert alert) { return ToolAlertDialog::ask(parent, std::move(alert)); };
        tool_->installFromMenu(std::move(ask));
        return true;
    }
    if (LocalServer* server = this->server()) {
        if (commandId == QLatin1String(AppMenus::kToggleServer)) {
            server->toggle();
            return true;
        }
        if (commandId == QLatin1String(AppMenus::kStartOnLaunch)) {
            const QString key = QString::fromLatin1(LocalServer::kStartOnLaunchKey);
            prefs_.setBool(key, !prefs_.boolValue(key, true));
            return true;
        }
        if (commandId == QLatin1String(AppMenus::kRemoteAccess)) {
            server->setRemoteAccess(!server->remoteAccess());
            return true;
        }
        if (commandId == QLatin1String(AppMenus::kPairDevice)) {
            openPairing(window);
            return true;
        }
        if (commandId == QLatin1String(AppMenus::kDevices)) {
            openDevices(askingWindow(window));
            return true;
        }
    }
    // Export and import go to the window's sidebar, which shows itself first.
    if (ConnectionFiles::isCommand(commandId)) {
        if (auto* model = window ? window->findChild<AppModel*>() : nullptr)
            model->sidebar().post(commandId == QLatin1String(ConnectionFiles::kExportCommand)
                                      ? SidebarRequest::exportConnections()
                                      : SidebarRequest::importConnections());
        return true;
    }
    auto* model = window ? window->findChild<AppModel*>() : nullptr;
    auto* panels = window ? window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // From the menu only: the key itself goes straight to the text view.
    if (commandId == QLatin1String(WorkspaceMenus::kGoToLine)) {
        QWidget* focused = window ? window->focusWidget() : nullptr;
        EditorTextView* editor = nullptr;
        for (QWidget* w = focused; w && !editor; w = w->parentWidget()) editor = qobject_cast<EditorTextView*>(w);
        if (editor) editor->askGoToLine();
        else QApplication::beep();
        return true;
    }
    // A popover (the SQL history, a popup menu, a completion list) has the
    // keys while it shows, though the window behind it stays the active one:
    // Close Card closes the popover, not a card or the window behind it.
    if (origin == CommandDispatcher::Origin::Key && commandId == QLatin1String(WindowCommands::kCloseCard))
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
            popup->close();
            return true;
        }
    const bool windowCommand = CommandDispatcher::dispatches(commandId) || WindowCommands::isWindowCommand(commandId) ||
                               commandId.startsWith(QLatin1String(WorkspaceMenus::kCardNumberPrefix)) ||
                               commandId == QLatin1String(WorkspaceMenus::kSidebarToggle) ||
                               commandId == QLatin1String(GitMenu::kCheckAgain) || GitMenu::parse(commandId) ||
                               GitMenu::parseStash(commandId);
    if (windowCommand && model) {
        const bool blocked = CommandTargets::isAskingSomething(model->preferences(), model->languages(),
                                                               model->workspace(), model->gitSteps().questions()) ||
                             QApplication::activeModalWidget();
        // A key waits while the window asks something or a dialog is up,
        // and goes on to the widget with the focus.
        if (blocked && origin == CommandDispatcher::Origin::Key) {
            // Ctrl+W closes the shortcuts sheet, as it closes a card.
            if (commandId == QLatin1String(WindowCommands::kCloseCard) && model->preferences().shortcutsOpen()) {
                model->preferences().setShortcutsOpen(false);
                return true;
            }
            return false;
        }
        if (blocked) {
            // A menu item asked for while the shortcuts sheet is up closes
            // the sheet; Keyboard Shortcuts itself then does nothing at all.
            if (commandId == QLatin1String(WindowCommands::kShortcuts)) return true;
            if (model->preferences().shortcutsOpen()) model->preferences().setShortcutsOpen(false);
            else QApplication::beep();
            return true;
        }
    }
    // The keymap's app commands act on their window, and on none without
    // one: the key then goes on to the widget with the focus.
    if (CommandDispatcher::dispatches(commandId)) {
        if (!model) return false;
        ModelCommandWindow target(*model, panels, system_.get(), [] {
            if (auto* linker = DefinitionLinker::servingKeys(QApplication::focusWidget())) linker->goAtCaret();
        });
        return CommandDispatcher::run(commandId, target, origin);
    }
    if (commandId.startsWith(QLatin1String(WorkspaceMenus::kCardNumberPrefix))) {
        const int n = commandId.mid(int(qstrlen(WorkspaceMenus::kCardNumberPrefix))).toInt();
        if (!model || n < 1 || n > static_cast<int>(model->workspace().cards().size())) return false;
        model->workspace().focus(model->workspace().cards()[n - 1]->id());
        return true;
    }
    if (commandId == QLatin1String(GitMenu::kCheckAgain)) {
        if (model) auto checking = model->git().availability().checkGitAgain();
        return model != nullptr;
    }
    if (const auto stash = GitMenu::parseStash(commandId)) {
        if (!model) return false;
        // The stash as the list holds it now: one that went or moved since
        // the menu showed it is left alone.
        const auto& lists = model->git().stashes();
        if (const auto list = lists.find(stash->checkout); list != lists.end())
            for (const GitStash& listed : list->second)
                if (listed.index == stash->index && listed.hash == stash->hash) {
                    const GitAreas areas = WindowAreas::git(*model);
                    StashActionsMenu::choose(areas, stash->checkout, listed, stash->action,
                                             GitDialogAnswers::of(areas).runStashAction);
                    break;
                }
        return true;
    }
    if (const auto git = GitMenu::parse(commandId)) {
        if (!model) return false;
        if (git->action == QLatin1String(GitMenu::kSwitchBranch)) {
            // The palette on the branches of that checkout's repository.
            if (panels) {
                panels->openPalette(QStringLiteral(":"));
                panels->setPaletteScope(QString::fromStdString(gitMainCheckoutPath(git->checkout)));
            }
        } else {
            auto choosing = GitActionsMenu::choose(model->gitSteps(), git->checkout, git->action);
        }
        return true;
    }
    if (commandId == QLatin1String(WorkspaceMenus::kSidebarToggle)) {
        if (!panels) return false;
        panels->setSidebarHidden(!panels->sidebarHidden());
        return true;
    }
    // Close Card, a fixed key: the active card, or the window when the
    // workspace holds no card (never by a held key, whose repeats the
    // key filter swallows).
    if (WindowCommands::isWindowCommand(commandId)) {
        if (!model) {
            // Close Card closes a window that holds no cards of its own
            // (Settings, About); a project window is closed only through its
            // model, never for a key whose target the shell could not place.
            if (commandId != QLatin1String(WindowCommands::kCloseCard)) return false;
            QWidget* active = QApplication::activeWindow();
            if (!active || (qobject_cast<ProjectWindow*>(active) && active->findChild<AppModel*>())) return false;
            active->close();
            return true;
        }
        if (model->workspace().cards().empty()) {
            window->close();
            return true;
        }
        return model->commands().runCommand(commandId, *system_);
    }
    Q_EMIT commandRequested(commandId);
    return true;
}

void DesktopShell::openPairing(QWidget* parent) {
    // Each opening starts without a pairing; an open one is closed first so
    // its pairing is forgotten.
    if (pairing_) pairing_->close();
    auto* window = new PairingWindow(*server(), *system_, *clock_, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (parent) window->setWindowModality(Qt::WindowModal);
    pairing_ = window;
    WindowPlacement::present(window, parent ? parent : askingWindow(nullptr));
}

DevicesModel& DesktopShell::devicesModel() {
    if (!devicesModel_) {
        if (!executor_) executor_ = std::make_shared<ThreadPoolExecutor>();
        devicesModel_ = std::make_unique<DevicesModel>(*server(), ClientCalls(box_->newClient(), executor_), *clock_);
    }
    return *devicesModel_;
}

void DesktopShell::openSettings(QWidget* asker) {
    if (!settings_) {
        QPointer<DesktopShell> self(this);
        SettingsPanes panes;
        panes.server = server();
        panes.prefs = &prefs_;
        panes.system = system_.get();
        panes.tool = tool_.get();
        panes.updater = updater_.get();
        panes.theme = theme_.get();
        panes.currentWindow = [self]() -> std::optional<SettingsAreas> {
            if (!self) return std::nullopt;
            ProjectWindow* window = self->registry_->anyWindow();
            AppModel* model = window ? window->findChild<AppModel*>() : nullptr;
            if (!model) return std::nullopt;
            return WindowAreas::settings(*model);
        };
        // The keyboard shortcuts sheet's body, editing the same keymap.
        panes.shortcuts = []() -> QWidget* { return new ShortcutsPanel(true); };
        panes.serverActions = {[self] {
                                   if (self) self->openPairing(self->settings_);
                               },
                               [self] {
                                   if (self) self->openDevices(self->settings_);
                               }};
        if (server() && box_) {
            panes.devices = [self]() -> QWidget* {
                if (!self) return nullptr;
                return new DevicesWindow(self->devicesModel(), [self](QWidget* parent) {
                    if (self) self->openPairing(parent);
                });
            };
        }
        // The model of the active project window, else of the newest one
        // still open, taken each time the tab is built.
        panes.projects = [self, current = panes.currentWindow]() -> QWidget* {
            if (!self) return nullptr;
            return new ProjectSettingsPane(current(), self->prefs_, self->system_.get());
        };
        settings_ = new SettingsWindow(prefs_, SettingsTabs::tabs(server() != nullptr, box_ != nullptr),
                                       [panes](const QString& id) { return panes.make(id); });
        settings_->setAttribute(Qt::WA_DeleteOnClose);
    }
    settings_->present(asker);
}

void DesktopShell::openDevices(QWidget* asker) {
    if (!devicesWindow_) {
        QPointer<DesktopShell> self(this);
        devicesWindow_ = std::make_unique<DevicesWindow>(devicesModel(), [self](QWidget* parent) {
            if (self) self->openPairing(parent);
        });
    }
    WindowPlacement::present(devicesWindow_.get(), asker);
}

QWidget* DesktopShell::askingWindow(QWidget* from) {
    // Any window of the program counts, so Devices asked for by a key in
    // Settings opens over Settings. Without a window manager nothing has
    // the focus, and the window whose menu was used is the one that asked.
    if (QWidget* active = QApplication::activeWindow()) return active;
    return from;
}

}  // namespace tolvan::ui
