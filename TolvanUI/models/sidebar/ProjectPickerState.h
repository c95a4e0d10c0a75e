#pragma once
// The project picker of one window: what its label and menu show, what a
// chosen entry does, and the state of what it asks (the folder chooser,
// the New Project sheet and its typed name, the project whose deletion is
// being confirmed). Everything it changes goes through the window model:
// switching, making and deleting projects; add, export and import are
// posted to the window's sidebar, which shows itself first. Editing a
// project and opening another window go through the program's window
// actions. GUI thread only; tasks check this object after every await.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/runtime/WindowActions.h"
#include "TolvanUI/models/sidebar/ProjectPickerMenu.h"

namespace tolvan::ui {

class Prefs;
class ProjectScope;
class SidebarControls;
class SystemActions;
class WorkspaceSwitches;

class ProjectPickerState : public QObject {
    Q_OBJECT
public:
    // Read by the Settings window's Projects tab.
    static constexpr const char* kSettingsProjectKey = "settings.project";
    static constexpr const char* kProjectsTab = "projects";

    // The window's areas the picker reads and acts through;
    // `newProjectFromFolder` makes a project of one picked folder.
    struct Areas {
        const ProjectScope& projects;
        WorkspaceSwitches& switching;
        SidebarControls& sidebar;
        QString boxName;
        std::function<QCoro::Task<>(std::string path)> newProjectFromFolder;
    };

    ProjectPickerState(Areas areas, Prefs& prefs, SystemActions& system, WindowActions actions,
                       QObject* parent = nullptr);

    QString shownName() const;
    QString symbol() const { return ProjectPickerMenu::symbol(shownName()); }
    std::vector<MenuItemData> menu() const;
    // Carries out the menu entry `entryId`; an unknown id does nothing.
    void choose(const QString& entryId);

    // The folder chooser for a new project; a cancelled choice does nothing.
    bool choosingFolder() const { return choosingFolder_; }
    QCoro::Task<> chooseFolder();

    // The New Project sheet.
    bool naming() const { return naming_; }
    void setNaming(bool naming);
    const QString& newName() const { return newName_; }
    void setNewName(const QString& name) { newName_ = name; }
    // Creates the project named `newName` and opens its settings once it is
    // made; a blank name makes nothing.
    QCoro::Task<> create();

    // The deletion being confirmed; answering clears it, and Delete deletes.
    const std::optional<Project>& deleting() const { return deleting_; }
    void answerDeletion(const std::string& presented, bool remove);

    // The Settings window on `projectId`'s settings.
    void openSettings(const std::string& projectId);

Q_SIGNALS:
    // The label's name or symbol may have changed, and with it the menu.
    void changed();
    void choosingFolderChanged();
    void namingChanged();
    void deletingChanged();

private:
    ProjectPickerMenu::Facts facts() const;

    Areas areas_;
    QPointer<WorkspaceSwitches> live_;  // gone with the window
    Prefs& prefs_;
    SystemActions& system_;
    WindowActions actions_;
    bool choosingFolder_ = false;
    bool naming_ = false;
    QString newName_;
    std::optional<Project> deleting_;
};

}  // namespace tolvan::ui
