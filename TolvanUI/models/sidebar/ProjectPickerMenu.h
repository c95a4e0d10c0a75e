#pragma once
// The project picker's label and menu as data. The label names the
// window's project (the box's name until the project is listed) beside a
// symbol made from its first character. The menu lists the box's projects
// to switch between, then makes projects, adds to the sidebar's lists, and
// for a listed window project edits it, opens the others in new windows and
// deletes it (only on this computer's own box, and never the last one).
// Pure functions; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan {
struct Project;
}

namespace tolvan::ui {

class ProjectPickerMenu {
public:
    // Entry ids; a project's id follows the prefix of its switch and open entries.
    static constexpr const char* kSwitchPrefix = "picker.switch:";
    static constexpr const char* kNewFromFolder = "picker.newFromFolder";
    static constexpr const char* kNewEmpty = "picker.newEmpty";
    static constexpr const char* kAddFolder = "picker.addFolder";
    static constexpr const char* kAddConnection = "picker.addConnection";
    static constexpr const char* kConnectionsMenu = "picker.connections";
    static constexpr const char* kExportConnections = "picker.exportConnections";
    static constexpr const char* kImportConnections = "picker.importConnections";
    static constexpr const char* kEdit = "picker.edit";
    static constexpr const char* kOpenMenu = "picker.openInNewWindow";
    static constexpr const char* kOpenPrefix = "picker.open:";
    static constexpr const char* kDelete = "picker.delete";

    static constexpr const char* kToolTip =
        "The project this window shows, with its repos, folders, connections, workspace and saved workspaces.";
    static constexpr const char* kOnlyProjectNote = "The only project on this box cannot be deleted.";
    static constexpr const char* kOtherBoxNote = "Projects are deleted on the computer.";
    static constexpr const char* kDeleteMessage =
        "Its open workspace goes, and its saved workspaces move to another project. Repos, folders and "
        "connections stay on the box.";
    static constexpr const char* kNewProjectTitle = "New Project";
    static constexpr const char* kNamePrompt = "Name";
    static constexpr const char* kNewProjectFooter = "Then pick its repos, folders and connections.";
    static constexpr const char* kCreate = "Create";
    static constexpr const char* kFolderChooserTitle = "New Project from Folder";

    struct Facts {
        const std::vector<Project>& projects;
        const std::optional<std::string>& projectId;
        QString boxName;
        bool ownBox = false;
        bool hasConnections = false;
    };

    // The listed project whose id is the window's; none before it is listed.
    static const Project* windowProject(const std::vector<Project>& projects,
                                        const std::optional<std::string>& projectId);
    // The window project's name, else the box's name.
    static QString shownName(const Facts& facts);
    // "<c>.square.fill" for a name whose first character, lower-cased, is an
    // ASCII letter or digit; "square.fill" for any other.
    static QString symbol(const QString& shownName);
    static std::vector<MenuItemData> items(const Facts& facts);

    // Only this computer's own box deletes projects, and never its last one.
    static bool canDelete(const Facts& facts);
    // Why the delete entry is off; none while it is on.
    static std::optional<QString> deleteNote(const Facts& facts);
    static QString editTitle(const QString& name) { return QStringLiteral("Edit ") + name + QStringLiteral("…"); }
    static QString deleteTitle(const QString& name) { return QStringLiteral("Delete ") + name + QStringLiteral("…"); }
    static QString deleteQuestion(const QString& name) {
        return QStringLiteral("Delete ") + name + QStringLiteral("?");
    }
    // The project id an entry of `prefix` stands for; none for another entry.
    static std::optional<std::string> projectOf(const QString& entryId, const char* prefix);
};

}  // namespace tolvan::ui
