#pragma once
// The program around its windows: the theme, the project windows and their
// registry, and the commands of the shared menus. Built once by main on the
// GUI thread after the box; lives until the program ends.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/shell/AppMenus.h"

namespace tolvan::ui {

class CommandLineTool;
class CommandRunner;
class DesktopBox;
class DesktopSystemActions;
class ProjectWindow;
class QuitController;
class SteadyClock;
class ThemeController;
class WindowRegistry;

class DesktopShell : public QObject {
    Q_OBJECT
public:
    // `box` may be null when the box could not be built; windows then show
    // why instead of a project.
    explicit DesktopShell(DesktopBox* box, QObject* parent = nullptr);
    ~DesktopShell() override;

    ProjectWindow* openProjectWindow();
    WindowRegistry& windows() const { return *registry_; }
    ThemeController& theme() const { return *theme_; }

    QuitController& quitController() const { return *quit_; }
    CommandLineTool& commandLineTool() const { return *tool_; }
    // A later copy of the program asked this one to show itself: the key (or
    // newest) project window comes to the front, or a new one opens.
    void showWindows();

    AppMenuState menuState() const;
    void runCommand(const QString& commandId);

Q_SIGNALS:
    // Every command that this shell does not handle itself.
    void commandRequested(const QString& commandId);

private:
    DesktopBox* box_;
    std::unique_ptr<ThemeController> theme_;
    std::unique_ptr<WindowRegistry> registry_;
    std::unique_ptr<SteadyClock> clock_;
    std::unique_ptr<QuitController> quit_;
    std::unique_ptr<CommandRunner> runner_;
    std::unique_ptr<CommandLineTool> tool_;
    std::unique_ptr<DesktopSystemActions> system_;
    QPointer<QWidget> about_;
};

}  // namespace tolvan::ui
