/*
 * Builds, queries, edits and stores a project record. One field list drives both encoding and
 * decoding, and it also tells which JSON members count as unknown. Optional settings are kept
 * absent rather than off or empty: the factory, the decoder and the compose setter each see to
 * that. Equality compares the optionals as they stand, so two projects with the same settings
 * would differ if one held false or an empty map.
 */
#include "TolvanCore/workspace/Project.h"

#include <algorithm>
#include <set>

#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// A member added to the struct but not to this list is not written, and when read it lands in the
// unknown members instead of its field.
constexpr auto kProjectFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("repos", v.repos, kDefaulted);
    field("folders", v.folders, kDefaulted);
    field("connections", v.connections, kDefaulted);
    field("remoteGitWrites", v.remoteGitWrites);
    field("remoteFileWrites", v.remoteFileWrites);
    field("remoteShell", v.remoteShell);
    field("composeDefaults", v.composeDefaults);
    field("agentWorktrees", v.agentWorktrees);
    field("starredBranches", v.starredBranches);
};

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::optional<bool> onOrAbsent(bool on) { return on ? std::optional<bool>(true) : std::nullopt; }

template <class T>
void dropIfEmpty(std::optional<T>& value) {
    if (value && value->empty()) value.reset();
}

}  // namespace

Project Project::make(std::string id, std::string name, std::vector<std::string> repos,
                      std::vector<std::string> folders, std::vector<std::string> connections, bool gitWrites,
                      bool fileWrites, bool shell) {
    Project p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.repos = std::move(repos);
    p.folders = std::move(folders);
    p.connections = std::move(connections);
    p.remoteGitWrites = onOrAbsent(gitWrites);
    p.remoteFileWrites = onOrAbsent(fileWrites);
    p.remoteShell = onOrAbsent(shell);
    return p;
}

bool Project::containsRoot(std::string_view id) const { return contains(repos, id) || contains(folders, id); }

// Looks in the one list named by the kind, so a folder id asked for as a repository is not found,
// whereas containsRoot accepts either list.
bool Project::holds(std::string_view id, ProjectSharing::Kind kind) const {
    switch (kind) {
        case ProjectSharing::Kind::Repo: return contains(repos, id);
        case ProjectSharing::Kind::Folder: return contains(folders, id);
        case ProjectSharing::Kind::Connection: return contains(connections, id);
    }
    return false;
}

std::optional<std::string> Project::composeDefault(std::string_view root) const {
    if (!composeDefaults) return std::nullopt;
    const auto it = composeDefaults->find(std::string(root));
    // An empty entry can come from a stored file, because decoding drops an empty map but not
    // empty texts inside it.
    if (it == composeDefaults->end() || it->second.empty()) return std::nullopt;
    return it->second;
}

void Project::setComposeDefault(const std::optional<std::string>& entry, const std::string& root) {
    if (entry && !entry->empty()) {
        if (!composeDefaults) composeDefaults.emplace();
        (*composeDefaults)[root] = *entry;
        return;
    }
    // Erasing an id that has no entry does nothing. Removing the last entry resets the whole map,
    // so {a: x} without a becomes absent.
    if (composeDefaults) composeDefaults->erase(root);
    dropIfEmpty(composeDefaults);
}

std::vector<std::string> Project::starred(const std::string& repo, const std::string& defaultBranch) const {
    if (starredBranches) {
        // A stored empty list is an answer too: after every branch is unstarred, the default
        // branch does not come back.
        if (const auto it = starredBranches->find(repo); it != starredBranches->end()) return it->second;
    }
    return {defaultBranch};
}

void Project::setStarred(const std::vector<std::string>& branches, const std::string& repo) {
    // main, dev, main is stored as main, dev; the set only detects repeats while the vector keeps
    // the order.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const std::string& b : branches)
        if (seen.insert(b).second) unique.push_back(b);
    if (!starredBranches) starredBranches.emplace();
    (*starredBranches)[repo] = std::move(unique);
}

void to_json(nlohmann::json& j, const Project& v) { encodeRecordKeeping(j, v, kProjectFields, v.unknownMembers); }

void from_json(const nlohmann::json& j, Project& v) {
    // Starts from a fresh value so that nothing the target held before survives where the JSON has
    // no such member.
    v = Project{};
    decodeRecord(j, v, kProjectFields, "Project");
    v.unknownMembers = unknownMembers<Project>(j, kProjectFields);
    // Stored files never hold a switch that is off or an empty setting.
    for (std::optional<bool>* s : {&v.remoteGitWrites, &v.remoteFileWrites, &v.remoteShell})
        if (*s != true) s->reset();
    dropIfEmpty(v.composeDefaults);
    dropIfEmpty(v.agentWorktrees);
    // Drops the map only when it has no repositories; an empty list under a repository stays,
    // since starred() reads it as a choice.
    dropIfEmpty(v.starredBranches);
}

std::vector<IndexUsage> Project::indexRoots(const StorageReport& report) const {
    std::vector<IndexUsage> held;
    for (const auto& usage : report.roots)
        if (containsRoot(usage.baseRoot()) || containsRoot(usage.root)) held.push_back(usage);
    return held;
}

}  // namespace tolvan
