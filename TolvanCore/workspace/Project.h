#pragma once
// A project: repositories, folders and connections gathered by id under a
// name, with the switches that say what other devices may do with them and a
// few per-project settings. Plain value; its id is a slug.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/workspace/ProjectSharing.h"

namespace tolvan {

struct IndexUsage;
struct StorageReport;

struct Project {
    std::string id;
    std::string name;
    std::vector<std::string> repos;        // in the user's order
    std::vector<std::string> folders;      // file-root ids
    std::vector<std::string> connections;  // connection ids
    // A switch is on only when it holds true; decoding keeps only true.
    std::optional<bool> remoteGitWrites;  // counts only together with file writes
    std::optional<bool> remoteFileWrites;
    std::optional<bool> remoteShell;
    std::optional<std::map<std::string, std::string>> composeDefaults;               // root id -> compose entry
    std::optional<std::vector<std::string>> agentWorktrees;                          // glob patterns
    std::optional<std::map<std::string, std::vector<std::string>>> starredBranches;  // repo id -> branches

    // Switches on where the flag is true, absent elsewhere; no settings.
    static Project make(std::string id, std::string name, std::vector<std::string> repos,
                        std::vector<std::string> folders, std::vector<std::string> connections,
                        bool remoteGitWrites = false, bool remoteFileWrites = false, bool remoteShell = false);

    bool gitWritesOn() const { return remoteGitWrites == true; }
    bool fileEditsOn() const { return remoteFileWrites == true; }
    bool shellOn() const { return remoteShell == true; }
    bool gitWritesAllowed() const { return gitWritesOn() && fileEditsOn(); }
    bool anySwitchOn() const { return gitWritesOn() || fileEditsOn() || shellOn(); }

    bool containsRoot(std::string_view id) const;
    bool holds(std::string_view id, ProjectSharing::Kind kind) const;
    // The entries of a storage report, in report order, whose base root or
    // root the project holds.
    std::vector<IndexUsage> indexRoots(const StorageReport& report) const;

    // The stored entry when present and not empty.
    std::optional<std::string> composeDefault(std::string_view root) const;
    // None or the empty text removes the entry; no entry left: absent.
    void setComposeDefault(const std::optional<std::string>& entry, const std::string& root);

    // The stored list (also when empty), else the default branch alone.
    std::vector<std::string> starred(const std::string& repo, const std::string& defaultBranch) const;
    // Stores the list without repeats, first occurrence kept.
    void setStarred(const std::vector<std::string>& branches, const std::string& repo);

    // Members this build does not know, as read (compact JSON object text,
    // "" for none); written back unchanged so that saving never drops what a
    // newer build stored.
    std::string unknownMembers;

    bool operator==(const Project&) const = default;
};

void to_json(nlohmann::json& j, const Project& v);
void from_json(const nlohmann::json& j, Project& v);

}  // namespace tolvan
