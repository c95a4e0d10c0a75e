#include "Tolvanbox/DesktopShell.h"

#include <QApplication>

#include "Tolvanbox/DesktopBox.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {

DesktopShell::DesktopShell(DesktopBox* box, QObject* parent)
    : QObject(parent),
      box_(box),
      theme_(std::make_unique<ThemeController>()),
      registry_(std::make_unique<WindowRegistry>()) {
    theme_->apply(ThemeController::forcedAppearance().value_or(Appearance::Light));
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

void DesktopShell::runCommand(const QString& commandId) {
    if (commandId == QLatin1String(AppMenus::kQuit)) {
        QApplication::quit();
        return;
    }
    Q_EMIT commandRequested(commandId);
}

}  // namespace tolvan::ui
