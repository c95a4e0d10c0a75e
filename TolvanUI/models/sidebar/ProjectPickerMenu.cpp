/*
 * Builds the project menu from facts about the box and the window's project, along with the name
 * and symbol to show. Entries that switch to or open a project carry its id behind a prefix, and
 * projectOf takes the id out again. Nothing is kept between calls, so a menu is only as current as
 * the facts it was built from.
 */
#include "TolvanUI/models/sidebar/ProjectPickerMenu.h"

#include <algorithm>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {

// Null without an id, or when the id matches no project. The pointer leads into the given vector,
// so it holds only while that vector lives unchanged.
const Project* ProjectPickerMenu::windowProject(const std::vector<Project>& projects,
                                                const std::optional<std::string>& projectId) {
    if (!projectId) return nullptr;
    const auto found =
        std::find_if(projects.begin(), projects.end(), [&](const Project& p) { return p.id == *projectId; });
    return found == projects.end() ? nullptr : &*found;
}

// An id that names no project falls back to the box's name, just as having no id does.
QString ProjectPickerMenu::shownName(const Facts& facts) {
    if (const Project* project = windowProject(facts.projects, facts.projectId))
        return QString::fromStdString(project->name);
    return facts.boxName;
}

QString ProjectPickerMenu::symbol(const QString& shownName) {
    if (shownName.isEmpty()) return QStringLiteral("square.fill");
    const QChar first = shownName.front().toLower();
    const char16_t c = first.unicode();
    // Tested after lowercasing and against ASCII only: "Notes" gives "n.square.fill", while
    // "Äpfel" and "(old)" get the plain square.
    const bool letterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    if (!letterOrDigit) return QStringLiteral("square.fill");
    return QString(first) + QStringLiteral(".square.fill");
}

bool ProjectPickerMenu::canDelete(const Facts& facts) { return facts.ownBox && facts.projects.size() >= 2; }

// Tests the same two conditions as canDelete, so there is a note exactly when deleting is off; the
// two must change together. With a single project in another box, the other-box note wins.
std::optional<QString> ProjectPickerMenu::deleteNote(const Facts& facts) {
    if (!facts.ownBox) return QString::fromUtf8(kOtherBoxNote);
    if (facts.projects.size() < 2) return QString::fromUtf8(kOnlyProjectNote);
    return std::nullopt;
}

// An id without the prefix gives none, while one that is nothing but the prefix gives an empty
// project id.
std::optional<std::string> ProjectPickerMenu::projectOf(const QString& entryId, const char* prefix) {
    const QString start = QString::fromLatin1(prefix);
    if (!entryId.startsWith(start)) return std::nullopt;
    return entryId.mid(start.size()).toStdString();
}

std::vector<MenuItemData> ProjectPickerMenu::items(const Facts& facts) {
    std::vector<MenuItemData> items;
    const Project* own = windowProject(facts.projects, facts.projectId);
    for (const Project& project : facts.projects) {
        MenuItemData entry =
            MenuItemData::action(QString::fromLatin1(kSwitchPrefix) + QString::fromStdString(project.id),
                                 QString::fromStdString(project.name));
        // Compares addresses, which works because `own` points into facts.projects and the loop
        // takes references; a loop over copies would check nothing.
        if (&project == own) entry.symbol = QStringLiteral("checkmark");
        items.push_back(std::move(entry));
    }
    items.push_back(MenuItemData::separator());
    items.push_back(
        MenuItemData::action(QString::fromLatin1(kNewFromFolder), QStringLiteral("New Project from Folder…")));
    items.push_back(MenuItemData::action(QString::fromLatin1(kNewEmpty), QStringLiteral("New Empty Project…")));
    items.push_back(MenuItemData::separator());
    items.push_back(MenuItemData::action(QString::fromLatin1(kAddFolder), QStringLiteral("Add Folder…")));
    items.push_back(MenuItemData::action(QString::fromLatin1(kAddConnection), QStringLiteral("Add Connection…")));
    MenuItemData connections =
        MenuItemData::action(QString::fromLatin1(kConnectionsMenu), QStringLiteral("Connections"));
    connections.kind = MenuItemData::Kind::Submenu;
    connections.items = {
        MenuItemData::action(QString::fromLatin1(kExportConnections), QStringLiteral("Export Connections…"),
                             facts.hasConnections),
        MenuItemData::action(QString::fromLatin1(kImportConnections), QStringLiteral("Import Connections…")),
    };
    items.push_back(std::move(connections));
    // The entries below edit or delete the window's own project, or open the others beside it, so
    // without one the menu ends here.
    if (!own) return items;

    const QString name = QString::fromStdString(own->name);
    items.push_back(MenuItemData::separator());
    items.push_back(MenuItemData::action(QString::fromLatin1(kEdit), editTitle(name)));
    std::vector<MenuItemData> others;
    for (const Project& project : facts.projects) {
        if (&project == own) continue;
        others.push_back(MenuItemData::action(QString::fromLatin1(kOpenPrefix) + QString::fromStdString(project.id),
                                              QString::fromStdString(project.name)));
    }
    // With no other project the submenu is left out instead of shown empty.
    if (!others.empty()) {
        MenuItemData open = MenuItemData::action(QString::fromLatin1(kOpenMenu), QStringLiteral("Open in New Window"));
        open.kind = MenuItemData::Kind::Submenu;
        open.items = std::move(others);
        items.push_back(std::move(open));
    }
    items.push_back(MenuItemData::separator());
    // Delete stays in the menu while it is disabled, and the note below it says why.
    items.push_back(MenuItemData::action(QString::fromLatin1(kDelete), deleteTitle(name), canDelete(facts)));
    // A line of text only: no id, never chosen.
    if (const std::optional<QString> note = deleteNote(facts)) items.push_back(MenuItemData::action({}, *note, false));
    return items;
}

}  // namespace tolvan::ui
