/*
 * Turns the picker's menu choices into calls on the window model, the sidebar and the program's
 * window actions. facts() gathers the references that both the label and the menu are built from,
 * and choose() reads them afresh before acting on an entry. Choosing a folder and creating a
 * project are coroutines that can outlast this object, so each holds a QPointer to it and tests
 * that before touching members again. live_ guards the window's areas: once it is null, facts() is
 * empty and choose() does nothing.
 */
#include "TolvanUI/models/sidebar/ProjectPickerState.h"

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
#include "TolvanUI/models/scope/workspace/WorkspaceSwitches.h"
#include "TolvanUI/models/settings/SettingsTabs.h"

namespace tolvan::ui {
namespace {

// Facts holds references, so the empty values need static storage; temporaries made inside facts()
// would dangle once it returned.
const std::vector<Project> kProjectPickerNoProjects;
const std::optional<std::string> kProjectPickerNoId;

}  // namespace

// live_ and the connections use the areas_ member, since the parameter has been moved from; areas_
// must stay declared before live_.
ProjectPickerState::ProjectPickerState(Areas areas, Prefs& prefs, SystemActions& system, WindowActions actions,
                                       QObject* parent)
    : QObject(parent),
      areas_(std::move(areas)),
      live_(&areas_.switching),
      prefs_(prefs),
      system_(system),
      actions_(std::move(actions)) {
    connect(&areas_.projects, &ProjectScope::projectsChanged, this, &ProjectPickerState::changed);
    connect(&areas_.projects, &ProjectScope::projectIdChanged, this, &ProjectPickerState::changed);
    connect(&areas_.projects, &ProjectScope::scopeChanged, this, &ProjectPickerState::changed);
}

// The result refers into the project scope, so it is for immediate use and not for keeping across
// an await.
ProjectPickerMenu::Facts ProjectPickerState::facts() const {
    if (!live_) return {kProjectPickerNoProjects, kProjectPickerNoId};
    return {areas_.projects.projects(), areas_.projects.projectId(), areas_.boxName, areas_.projects.ownBox(),
            !areas_.projects.connections().empty()};
}

QString ProjectPickerState::shownName() const { return ProjectPickerMenu::shownName(facts()); }

std::vector<MenuItemData> ProjectPickerState::menu() const { return ProjectPickerMenu::items(facts()); }

void ProjectPickerState::choose(const QString& entryId) {
    if (!live_) return;
    using Menu = ProjectPickerMenu;
    // The prefixes end in a colon, so "picker.open:p1" yields "p1" while the submenu's own id
    // "picker.openInNewWindow" matches neither prefix.
    if (const auto id = Menu::projectOf(entryId, Menu::kSwitchPrefix)) {
        // The model ignores the window's own project and asks about staged edits first.
        auto switching = areas_.switching.switchProject(*id);
        return;
    }
    if (const auto id = Menu::projectOf(entryId, Menu::kOpenPrefix)) {
        if (actions_.openWindow) actions_.openWindow(*id);
        return;
    }
    const ProjectPickerMenu::Facts known = facts();
    const Project* own = Menu::windowProject(known.projects, known.projectId);
    SidebarControls& sidebar = areas_.sidebar;
    if (entryId == QLatin1String(Menu::kNewFromFolder)) {
        auto choosing = chooseFolder();
    } else if (entryId == QLatin1String(Menu::kNewEmpty)) {
        // Cleared before namingChanged is emitted, so a sheet that reads newName() on that signal
        // starts empty.
        newName_.clear();
        setNaming(true);
    } else if (entryId == QLatin1String(Menu::kAddFolder)) {
        sidebar.post(SidebarRequest::add(SidebarTab::Files));
    } else if (entryId == QLatin1String(Menu::kAddConnection)) {
        sidebar.post(SidebarRequest::add(SidebarTab::Db));
    } else if (entryId == QLatin1String(Menu::kExportConnections)) {
        if (known.hasConnections) sidebar.post(SidebarRequest::exportConnections());
    } else if (entryId == QLatin1String(Menu::kImportConnections)) {
        sidebar.post(SidebarRequest::importConnections());
    } else if (entryId == QLatin1String(Menu::kEdit)) {
        if (own) openSettings(own->id);
    } else if (entryId == QLatin1String(Menu::kDelete)) {
        // Checked again here because the projects may have changed since the menu was built.
        // Asking about the same unchanged project twice emits nothing.
        if (!own || !Menu::canDelete(known) || deleting_ == *own) return;
        // A copy, so the question keeps its name and id when the project list changes.
        deleting_ = *own;
        Q_EMIT deletingChanged();
    }
}

QCoro::Task<> ProjectPickerState::chooseFolder() {
    QPointer<ProjectPickerState> self(this);
    // One chooser at a time: a second call while the first is waiting returns at once.
    if (choosingFolder_) co_return;
    choosingFolder_ = true;
    Q_EMIT choosingFolderChanged();
    PickRequest request;
    request.title = QString::fromUtf8(ProjectPickerMenu::kFolderChooserTitle);
    QCoro::Task<std::optional<QString>> picking = system_.pickFolder(std::move(request));
    const std::optional<QString> picked = co_await std::move(picking);
    if (!self) co_return;
    // Reset before the result is looked at, so a cancelled choice also lets the chooser open
    // again.
    choosingFolder_ = false;
    Q_EMIT choosingFolderChanged();
    // The window can go away while the chooser is up, even if this object is still there.
    if (!picked || !live_) co_return;
    QCoro::Task<> making = areas_.newProjectFromFolder(picked->toStdString());
    co_await std::move(making);
}

void ProjectPickerState::setNaming(bool naming) {
    if (naming_ == naming) return;
    naming_ = naming;
    Q_EMIT namingChanged();
}

// Settings open only when the model hands back an id; with none, nothing more happens.
QCoro::Task<> ProjectPickerState::create() {
    QPointer<ProjectPickerState> self(this);
    if (!live_) co_return;
    QCoro::Task<std::optional<std::string>> making = areas_.switching.newProject(newName_);
    const std::optional<std::string> id = co_await std::move(making);
    // The new project is the window's now; its repos, folders and
    // connections are picked in its settings.
    if (self && id) openSettings(*id);
}

// The deletion goes by `presented`, not by deleting_. An answer for another project leaves the
// current question standing, yet still deletes `presented` when `remove` is set.
void ProjectPickerState::answerDeletion(const std::string& presented, bool remove) {
    if (deleting_ && deleting_->id == presented) {
        deleting_.reset();
        Q_EMIT deletingChanged();
    }
    if (!remove || !live_) return;
    auto deleting = areas_.switching.deleteProject(presented);
}

void ProjectPickerState::openSettings(const std::string& projectId) {
    // Both preferences are written before the window is asked for, so Settings finds the project
    // and the tab already set when it opens.
    prefs_.setString(QString::fromLatin1(kSettingsProjectKey), QString::fromStdString(projectId));
    prefs_.setString(QString::fromLatin1(SettingsTabs::kTabKey), QString::fromLatin1(kProjectsTab));
    if (actions_.openSettings) actions_.openSettings();
}

}  // namespace tolvan::ui
