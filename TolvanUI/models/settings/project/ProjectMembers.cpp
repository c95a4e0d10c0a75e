/*
 * Prepares the members sections of a project's settings: what belongs to the project, what could
 * be added, and the texts for taking something off the box. The box's repositories, roots and
 * connections become candidates, and projectKeys() turns the project's id lists into keys of the
 * same form. members() and available() match the two by key, while add() and remove() edit the
 * lists of the project they are given. boxRemoval() is a separate path: it finds the thing itself
 * and lets it word its own question. Nothing is stored here between calls.
 */
#include "TolvanUI/models/settings/project/ProjectMembers.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/connections/ConnectionSheetTexts.h"
#include "TolvanUI/models/scope/RefTable.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"

namespace tolvan::ui {

namespace {

QString projectMembersText(const std::string& text) { return QString::fromStdString(text); }

QString projectMembersNames(const std::vector<Project>& projects) {
    QStringList names;
    for (const Project& project : projects) names.push_back(projectMembersText(project.name));
    return names.join(QStringLiteral(", "));
}

// Gives a reference into `project`, so add() and remove() change the project itself and the
// reference must not outlive it. A kind without a case of its own would end up in the connections.
std::vector<std::string>& projectMembersList(ProjectSharing::Kind kind, Project& project) {
    switch (kind) {
        case ProjectSharing::Kind::Repo: return project.repos;
        case ProjectSharing::Kind::Folder: return project.folders;
        case ProjectSharing::Kind::Connection: break;
    }
    return project.connections;
}

}  // namespace

// The prefix keeps equal ids of different kinds apart: id "7" is "repo:7" as a repository and
// "folder:7" as a folder. projectKeys() and Member::key() both build keys here, so they match when
// compared.
std::string ProjectMembers::key(Kind kind, const std::string& id) {
    switch (kind) {
        case Kind::Repo: return "repo:" + id;
        case Kind::Folder: return "folder:" + id;
        case Kind::Connection: break;
    }
    return "connection:" + id;
}

std::string ProjectMembers::Member::key() const { return ProjectMembers::key(kind, id); }

ProjectMembers::Member ProjectMembers::repoMember(const GitRepo& repo, const RefTable& refs) {
    std::string branch = "git";
    // Refs are looked up by the path of the repository's main checkout and may be missing. Then,
    // or when no branch is the head, as with a detached HEAD, the detail says "git" in place of a
    // branch, as in "git · /src/app".
    if (const std::vector<GitRef>* held = refs.refs(gitMainCheckoutPath(repo.id))) {
        const auto head = std::find_if(held->begin(), held->end(), [](const GitRef& ref) {
            return ref.kind == GitRef::Kind::Branch && ref.isHead;
        });
        if (head != held->end()) branch = head->name;
    }
    return {repo.id, Kind::Repo, repo.name, branch + " \u00b7 " + repo.path};
}

std::vector<ProjectMembers::Member> ProjectMembers::folderCandidates(const std::vector<GitRepo>& repos,
                                                                     const std::vector<FileRoot>& roots,
                                                                     const RefTable& refs) {
    std::vector<Member> out;
    for (const GitRepo& repo : repos) out.push_back(repoMember(repo, refs));
    for (const FileRoot& root : roots)
        if (!root.isRepo) out.push_back({root.id, Kind::Folder, root.name, root.path});
    return out;
}

std::vector<ProjectMembers::Member> ProjectMembers::connectionCandidates(const std::vector<DBConnection>& connections) {
    std::vector<Member> out;
    for (const DBConnection& connection : connections)
        out.push_back(
            {connection.id, Kind::Connection, connection.name, connection.host + " / " + connection.database});
    return out;
}

std::vector<std::string> ProjectMembers::projectKeys(const Project& project, bool folders) {
    std::vector<std::string> keys;
    // The folders pane holds two kinds, repositories first and then folders; the other pane holds
    // connections alone. members() keeps this order on screen.
    if (!folders) {
        for (const std::string& id : project.connections) keys.push_back(key(Kind::Connection, id));
        return keys;
    }
    for (const std::string& id : project.repos) keys.push_back(key(Kind::Repo, id));
    for (const std::string& id : project.folders) keys.push_back(key(Kind::Folder, id));
    return keys;
}

std::vector<ProjectMembers::Member> ProjectMembers::members(const std::vector<Member>& candidates,
                                                            const std::vector<std::string>& keys) {
    std::vector<Member> out;
    // The result follows the keys, not the candidates. A key without a candidate, such as a folder
    // the box no longer lists, is left out here, but its id stays in the project.
    for (const std::string& wanted : keys) {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const Member& member) { return member.key() == wanted; });
        if (found != candidates.end()) out.push_back(*found);
    }
    return out;
}

std::vector<ProjectMembers::Member> ProjectMembers::available(const std::vector<Member>& candidates,
                                                              const std::vector<std::string>& keys) {
    std::vector<Member> out;
    // The counterpart of members(): candidates whose key the project lacks, in the order of the
    // candidates.
    for (const Member& member : candidates)
        if (std::find(keys.begin(), keys.end(), member.key()) == keys.end()) out.push_back(member);
    return out;
}

QString ProjectMembers::emptyText(const QString& title) {
    // The title is lowered to fit inside the sentence: "Folders" gives "No folders in this
    // project."
    return QStringLiteral("No ") + title.toLower() + QStringLiteral(" in this project.");
}

QString ProjectMembers::alsoIn(const Member& member, const std::vector<Project>& projects, const std::string& pane) {
    const auto others = ProjectSharing::projects(member.id, member.kind, projects, pane);
    if (others.empty()) return {};
    // Starts with its own separator so that it can be put straight after other text, as in " ·
    // also in Shop, Blog"; with no such project the result is empty and no separator is left over.
    return QStringLiteral(" \u00b7 also in ") + projectMembersNames(others);
}

QString ProjectMembers::addLabel(const Member& member, const std::vector<Project>& projects, const std::string& pane) {
    const auto holders = ProjectSharing::projects(member.id, member.kind, projects, pane);
    // A folder "notes" held by no project reads "notes · in no project".
    return projectMembersText(member.name) + QStringLiteral(" \u00b7 ") +
           (holders.empty() ? QStringLiteral("in no project") : QStringLiteral("in ") + projectMembersNames(holders));
}

void ProjectMembers::add(const Member& member, Project& project) {
    auto& list = projectMembersList(member.kind, project);
    // Adding a member twice leaves one entry; a new one goes to the end, so the order of adding is
    // kept.
    if (std::find(list.begin(), list.end(), member.id) == list.end()) list.push_back(member.id);
}

void ProjectMembers::remove(const Member& member, Project& project) {
    // Takes out every entry with this id and does nothing when there is none.
    std::erase(projectMembersList(member.kind, project), member.id);
}

std::optional<ProjectMembers::BoxRemoval> ProjectMembers::boxRemoval(const std::string& id, Kind kind,
                                                                     const std::vector<GitRepo>& repos,
                                                                     const std::vector<FileRoot>& roots,
                                                                     const std::vector<DBConnection>& connections) {
    // One lambda serves all three lists because their element types each have an `id`. It returns
    // none when the id is not in the list, for instance because the thing has been removed
    // already.
    const auto findIn = [&](const auto& list) -> std::optional<BoxRemoval> {
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& thing) { return thing.id == id; });
        if (found == list.end()) return std::nullopt;
        // The removal holds its own copy, so its texts stay valid when the lists change while the
        // question is open.
        return BoxRemoval{*found};
    };
    switch (kind) {
        case Kind::Repo: return findIn(repos);
        case Kind::Folder: return findIn(roots);
        case Kind::Connection: break;
    }
    return findIn(connections);
}

std::string ProjectMembers::BoxRemoval::id() const {
    // The id carries the kind's prefix, as "folder:7" does, so it differs from the bare id inside
    // the thing. The lambda's parameter hides the member of the same name.
    return std::visit([this](const auto& thing) { return ProjectMembers::key(kind(), thing.id); }, thing);
}

ProjectMembers::Kind ProjectMembers::BoxRemoval::kind() const {
    // The kind is read from the type held, so there is no second field that could disagree with
    // it.
    if (std::holds_alternative<GitRepo>(thing)) return Kind::Repo;
    if (std::holds_alternative<FileRoot>(thing)) return Kind::Folder;
    return Kind::Connection;
}

QString ProjectMembers::BoxRemoval::title() const {
    if (const auto* repo = std::get_if<GitRepo>(&thing)) return PendingRemoval{*repo}.question();
    if (const auto* root = std::get_if<FileRoot>(&thing))
        return QStringLiteral("Remove ") + projectMembersText(root->name) + QStringLiteral(" from Tolvanbox?");
    // Only a connection can be left at this point; std::get would throw for another type, so a new
    // alternative needs its own branch above.
    return QStringLiteral("Remove ") + projectMembersText(std::get<DBConnection>(thing).name) + QStringLiteral("?");
}

QString ProjectMembers::BoxRemoval::message(const std::vector<Project>& projects, const std::string& pane) const {
    // Repositories and connections take their wording from the classes that word their removal
    // elsewhere; only the folder's note is written out here.
    if (const auto* repo = std::get_if<GitRepo>(&thing)) return PendingRemoval{*repo}.explanation(projects, pane);
    if (const auto* connection = std::get_if<DBConnection>(&thing))
        return ConnectionSheetTexts::removalNote(*connection, projects, pane);
    const FileRoot& root = std::get<FileRoot>(thing);
    QString note = QStringLiteral("The folder and its files stay on disk (") + projectMembersText(root.path) +
                   QStringLiteral(
                       "). Tolvanbox only stops listing it, in every project, and drops its symbol index. "
                       "Files pinned from it are unpinned, and open file cards from it stop loading.");
    // Removing a folder affects every project that lists it, so the others are named: " It leaves
    // Shop, Blog too."
    const auto others = ProjectSharing::projects(root.id, Kind::Folder, projects, pane);
    if (!others.empty()) note += QStringLiteral(" It leaves ") + projectMembersNames(others) + QStringLiteral(" too.");
    return note;
}

}  // namespace tolvan::ui
