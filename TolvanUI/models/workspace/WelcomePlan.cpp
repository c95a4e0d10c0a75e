/*
 * Gathers facts about the project, its sources and the last closed card into a plain value, then
 * derives the welcome's texts, key rows and steps from that value alone. The methods that build
 * text share the same conditions, so a key for branches, SQL or Changes appears only where the
 * project has something for it. Adding a folder is the active part: it awaits the window's own add
 * function and may name an untouched project after the folder. Since the project controls can go
 * away during an await, they are reached through a guarded pointer afterwards.
 */
#include "TolvanUI/models/workspace/WelcomePlan.h"

#include <algorithm>

#include <QPointer>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/models/workspace/SavedState.h"

namespace tolvan::ui {
namespace {

QString welcomeKey(const char* command) { return KeyText::command(command); }

// The search key followed by the palette's prefix: "Ctrl+K /".
QString searchKeyWith(const char* prefix) {
    // A command without a key leaves just the prefix, so the text becomes "/" and not " /".
    const QString key = welcomeKey("go.search");
    return key.isEmpty() ? QString::fromLatin1(prefix) : key + QLatin1Char(' ') + QLatin1String(prefix);
}

const QString kEveryKeyText = QStringLiteral("Every key (Help → Keyboard Shortcuts)");

// Null both when no project is chosen and when the chosen id is not in the list. The pointer leads
// into the scope's own list, so it is for immediate use and must not be kept across an await.
const Project* welcomeProject(const ProjectScope& projects) {
    if (!projects.projectId()) return nullptr;
    for (const Project& p : projects.projects())
        if (p.id == *projects.projectId()) return &p;
    return nullptr;
}

// Named "Default", without repositories or folders.
bool welcomeUntouched(const Project* project) {
    return project && project->name == "Default" && project->repos.empty() && project->folders.empty();
}

}  // namespace

// Copies names out of the scope, so the finished plan holds no pointer into the project list and
// stays valid when that list changes.
WelcomePlan WelcomePlan::of(const ProjectScope& projects, const SavedState& saved, const DeckWorkspace& workspace) {
    WelcomePlan plan;
    const Project* project = welcomeProject(projects);
    plan.hasProject = project != nullptr;
    plan.projectName = project ? QString::fromStdString(project->name) : QStringLiteral("This Project");
    plan.projectUntouched = welcomeUntouched(project);
    // An empty but recorded card list still counts as recorded; only a missing one does not.
    plan.workspaceRecorded = saved.cards.has_value();
    for (const auto& c : projects.connections()) plan.connections << QString::fromStdString(c.name);
    for (const auto& r : projects.repos()) plan.repos << QString::fromStdString(r.name);
    for (const auto& r : projects.roots()) plan.roots << QString::fromStdString(r.name);
    // On another box the project must grant Git writes explicitly: an unset permission counts as
    // no.
    plan.changesOffered = projects.ownBox() || (project && project->remoteGitWrites.value_or(false));
    if (!workspace.closing().closed().empty()) plan.lastClosedTitle = workspace.closing().closed().back().title;
    return plan;
}

// Until the workspace is recorded the welcome stays hidden, so it does not appear for a project
// whose cards are still unknown. After that, one repo without a connection shows it, and one repo
// with one connection does not.
bool WelcomePlan::showsWelcome() const {
    if (!hasProject || !workspaceRecorded) return false;
    if (!hasSources()) return true;
    return connections.isEmpty();
}

// Builds one sentence from what the project has. With a connection and a repo the first part ends
// in "a table (@) or a branch (:)"; with no targets at all it falls back to a plain search hint.
QString WelcomePlan::emptyHint() const {
    QStringList targets;
    if (!connections.isEmpty()) targets << QStringLiteral("a table (@)");
    if (!repos.isEmpty()) targets << QStringLiteral("a branch (:)");
    if (!roots.isEmpty()) targets << QStringLiteral("a file (/)");
    const QString search = welcomeKey("go.search");
    QStringList parts;
    // Both values go into one arg call, which fills the two places in a single pass, so a percent
    // sign in the key text is not taken for a place marker.
    parts << (targets.isEmpty() ? QStringLiteral("Press %1 to search").arg(search)
                                : QStringLiteral("Press %1 to open %2").arg(search, joinedWithOr(targets)));
    if (!connections.isEmpty()) parts << QStringLiteral("%1 for a new SQL card").arg(welcomeKey("card.newSQL"));
    parts << QStringLiteral("%1 for a note").arg(welcomeKey("card.newNote"));
    if (changesOffered && !repos.isEmpty()) parts << QStringLiteral("%1 for Changes").arg(welcomeKey("git.changes"));
    const QString shortcuts = welcomeKey("app.shortcuts");
    return parts.join(QStringLiteral(", ")) + QStringLiteral(". ") +
           (shortcuts.isEmpty() ? QStringLiteral("Help → Keyboard Shortcuts") : shortcuts) +
           QStringLiteral(" lists every key.");
}

// The file row needs no condition of its own, because this list belongs to the What Next view,
// which is chosen only when the project has sources.
std::vector<KeyRow> WelcomePlan::nextKeys() const {
    std::vector<KeyRow> rows;
    if (changesOffered && !repos.isEmpty())
        rows.push_back({welcomeKey("git.changes"), QStringLiteral("Open Changes: stage and commit")});
    if (!repos.isEmpty()) rows.push_back({searchKeyWith(":"), QStringLiteral("Switch a branch, Alt+Enter its diff")});
    rows.push_back({searchKeyWith("/"), QStringLiteral("Open a file")});
    rows.push_back({welcomeKey("card.newNote"), QStringLiteral("New note")});
    rows.push_back({welcomeKey("app.shortcuts"), kEveryKeyText});
    return rows;
}

// At most one step is prominent: the first until there are sources, then the second until there is
// a connection. With one repo and no connection, step 1 is done and step 2 stands out; with both,
// neither does.
std::vector<WelcomeStep> WelcomePlan::steps() const {
    std::vector<WelcomeStep> out;
    WelcomeStep sources{
        1, QStringLiteral("Add a Repo or a Folder"), {}, hasSources(), QStringLiteral("Add Folder…"), !hasSources()};
    sources.detail = hasSources() ? joinedWithMore(roots)
                                  : QStringLiteral(
                                        "A Git repo brings Changes, branches and worktrees. Any folder brings its "
                                        "files and %1 search. Both join this project.")
                                        .arg(welcomeKey("go.search"));
    out.push_back(sources);
    const bool connected = !connections.isEmpty();
    WelcomeStep connection{2,         QStringLiteral("Add a Connection"), {},
                           connected, QStringLiteral("Add Connection…"),  hasSources() && !connected};
    connection.detail = connected ? joinedWithMore(connections)
                                  : QStringLiteral(
                                        "Paste a .env or a database URL. It is for SQL cards and tables, "
                                        "so skip it for a Git-only project.");
    out.push_back(connection);
    // This step is never marked done and has no button; it only heads the daily keys.
    out.push_back(WelcomeStep{3, QStringLiteral("The Daily Keys"), {}, false, {}, false});
    return out;
}

// The search row names what the project can search: a repo alone gives "Search branches :, files
// /".
std::vector<KeyRow> WelcomePlan::dailyKeys() const {
    QStringList targets;
    if (!connections.isEmpty()) targets << QStringLiteral("tables @");
    if (!repos.isEmpty()) targets << QStringLiteral("branches :");
    if (hasSources()) targets << QStringLiteral("files /");
    std::vector<KeyRow> rows;
    rows.push_back({welcomeKey("go.search"), targets.isEmpty()
                                                 ? QStringLiteral("Search cards and actions")
                                                 : QStringLiteral("Search ") + targets.join(QStringLiteral(", "))});
    if (!connections.isEmpty()) rows.push_back({welcomeKey("card.newSQL"), QStringLiteral("New SQL card")});
    rows.push_back({welcomeKey("card.newNote"), QStringLiteral("New note")});
    if (changesOffered && !repos.isEmpty())
        rows.push_back({welcomeKey("git.changes"), QStringLiteral("Changes: stage and commit")});
    rows.push_back({welcomeKey("go.recent"), QStringLiteral("Recent cards")});
    rows.push_back({welcomeKey("app.shortcuts"), kEveryKeyText});
    return rows;
}

std::optional<QString> WelcomePlan::reopenTitle() const {
    if (!lastClosedTitle) return std::nullopt;
    return QStringLiteral("Reopen ") + *lastClosedTitle;
}

QCoro::Task<> WelcomePlan::addFolder(ProjectControls& projects, AddFolder add, std::string path) {
    // Read before the add starts, because afterwards the project has a member and no longer counts
    // as untouched.
    const bool untouched = welcomeUntouched(welcomeProject(projects));
    QPointer<ProjectControls> self(&projects);
    // Runs when the folder is in. It captures the guarded pointer and the flag by value, since it
    // may be called after this frame has moved on.
    auto nameAfterFolder = [self, untouched](const std::string& addedName) {
        if (!untouched || !self) return;
        // On the box's own copy, after the edit that added the folder: a
        // project renamed or named after another folder meanwhile keeps its
        // name, and no member added meanwhile is lost.
        auto rename = [name = addedName](Project& project) {
            // Tests the project as it is when the edit runs, not as it was when the folder was
            // picked. One renamed to "Tools" in between returns false and keeps that name.
            if (project.name != "Default" || (project.repos.empty() && project.folders.empty())) return false;
            project.name = name;
            return true;
        };
        auto renaming = self->editProject(std::nullopt, std::move(rename));
    };
    std::function<void(const std::string&)> completion = nameAfterFolder;
    QCoro::Task<> adding = add(std::move(path), std::move(completion));
    co_await std::move(adding);
}

// Hands the picked path on to addFolder; the system actions are used only before the first await.
QCoro::Task<> WelcomePlan::chooseFolder(ProjectControls& projects, AddFolder add, SystemActions& actions) {
    QPointer<ProjectControls> self(&projects);
    PickRequest request;
    request.title = QStringLiteral("Add a Repo or a Folder");
    request.startFolder = projects.projectFolder();
    QCoro::Task<std::optional<QString>> picking = actions.pickFolder(std::move(request));
    const std::optional<QString> picked = co_await std::move(picking);
    // The controls may have gone while the picker was open, so they are checked before being
    // dereferenced below.
    if (!self || !picked) co_return;
    QCoro::Task<> adding = addFolder(*self, std::move(add), picked->toStdString());
    co_await std::move(adding);
}

// One text comes back unchanged, two give "a or b", three give "a, b or c".
QString WelcomePlan::joinedWithOr(const QStringList& texts) {
    if (texts.size() < 2) return texts.isEmpty() ? QString() : texts.front();
    return texts.mid(0, texts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + texts.back();
}

// Shows up to three names in full: five names give "a, b, c and 2 more".
QString WelcomePlan::joinedWithMore(const QStringList& texts) {
    if (texts.size() <= 3) return texts.join(QStringLiteral(", "));
    return texts.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(texts.size() - 3);
}

}  // namespace tolvan::ui
