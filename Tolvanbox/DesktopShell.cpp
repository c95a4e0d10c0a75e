#include "Tolvanbox/DesktopShell.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "Tolvanbox/DesktopBox.h"
#include "TolvanUI/models/about/AboutInfo.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/models/shell/QuitController.h"
#include "TolvanUI/models/tool/CommandLineTool.h"
#include "TolvanUI/models/tool/CommandRunner.h"
#include "TolvanUI/views/tool/ToolAlertDialog.h"
#include "TolvanUI/views/about/AboutWindow.h"
#include "TolvanUI/views/desktop/DesktopSystemActions.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {

DesktopShell::DesktopShell(DesktopBox* box, QObject* parent)
    : QObject(parent),
      box_(box),
      theme_(std::make_unique<ThemeController>()),
      registry_(std::make_unique<WindowRegistry>()),
      clock_(std::make_unique<SteadyClock>()) {
    theme_->apply(ThemeController::forcedAppearance().value_or(Appearance::Light));
    system_ = std::make_unique<DesktopSystemActions>();
    runner_ = std::make_unique<ProcessCommandRunner>();
    // The link under the user's home needs no administrator; ~/.local/bin is
    // on PATH in Debian's default profile.
    tool_ = std::make_unique<CommandLineTool>(
        CommandLineTool::findHelper(QCoreApplication::applicationDirPath()),
        QString::fromStdString(AgentSetup::userLinkPath(QDir::homePath().toStdString())), false, *runner_);
    QPointer<DesktopShell> self(this);
    quit_ = std::make_unique<QuitController>(*clock_, [self] {
        // The quit has dealt with every window: close them without asking again.
        if (self)
            for (ProjectWindow* window : self->registry_->windows()) window->closeWithoutGuard();
        QApplication::quit();
    });
    quit_->setUnsavedNotice([](const QStringList& titles) {
        // The program's one nested event loop: it ends right after.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tolvanbox"),
                        QStringLiteral("Some open cards could not be saved to the box before quitting."),
                        QMessageBox::Ok);
        box.setInformativeText(QStringLiteral("Not saved: %1.").arg(titles.join(QStringLiteral(", "))));
        box.exec();
    });
}

DesktopShell::~DesktopShell() = default;

AppMenuState DesktopShell::menuState() const {
    AppMenuState state;
    state.hasKeyProjectWindow = registry_->active() != nullptr;
    return state;
}

ProjectWindow* DesktopShell::openProjectWindow() {
    QPointer<DesktopShell> self(this);
    auto* window = new ProjectWindow([self] { return AppMenus::menuBar(self ? self->menuState() : AppMenuState{}); },
                                     [self](const QString& id) {
                                         if (self) self->runCommand(id);
                                     });
    registry_->add(window);
    window->show();
    return window;
}

void DesktopShell::showWindows() {
    ProjectWindow* window = registry_->active();
    if (!window && !registry_->windows().empty()) window = registry_->windows().back();
    if (!window) window = openProjectWindow();
    window->showNormal();
    // Wayland may only mark the window as asking for attention.
    window->raise();
    window->activateWindow();
}

void DesktopShell::runCommand(const QString& commandId) {
    if (commandId == QLatin1String(AppMenus::kQuit)) {
        quit_->requestQuit();
        return;
    }
    if (commandId == QLatin1String(AppMenus::kAbout)) {
        if (!about_) about_ = new AboutWindow(AboutInfo::current(), *system_);
        about_->show();
        about_->raise();
        about_->activateWindow();
        return;
    }
    if (commandId == QLatin1String(AppMenus::kSendFeedback)) {
        system_->openUrl(
            AboutInfo::current().feedbackMail(AboutInfo::currentSystemName(), AboutInfo::currentHardwareModel()));
        return;
    }
    if (commandId == QLatin1String(AppMenus::kInstallTool)) {
        QPointer<QWidget> parent(registry_->active());
        CommandLineTool::Ask ask = [parent](ToolAlert alert) { return ToolAlertDialog::ask(parent, std::move(alert)); };
        tool_->installFromMenu(std::move(ask));
        return;
    }
    Q_EMIT commandRequested(commandId);
}

}  // namespace tolvan::ui
