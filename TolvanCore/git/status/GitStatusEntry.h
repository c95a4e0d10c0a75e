#pragma once
// One changed, untracked or conflicted path of a checkout's status. Plain value.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/status/GitConflictKind.h"

namespace tolvan {

struct GitStatusEntry {
    std::string path;  // the new path of a rename or copy
    std::optional<std::string> oldPath;
    std::optional<GitFileChange::Status> staged;    // the change in the index
    std::optional<GitFileChange::Status> unstaged;  // the working tree against the index
    bool untracked = false;
    bool conflicted = false;
    std::optional<GitConflictKind> conflict;  // how it is conflicted, when git says

    const std::string& id() const { return path; }

    bool operator==(const GitStatusEntry&) const = default;
};

void to_json(nlohmann::json& j, const GitStatusEntry& v);
void from_json(const nlohmann::json& j, GitStatusEntry& v);
// Its compact JSON text, as dumping to_json's value gives it, written directly.
void appendJsonText(std::string& out, const GitStatusEntry& v);
// A list's text, the same bytes.
void appendJsonText(std::string& out, const std::vector<GitStatusEntry>& entries);
// The same text in parts, for an answer that sends them one after another: it
// continues `parts.back()` (a first part when there is none), and a long list
// adds a part per share, written on several threads, since a status can list
// a hundred thousand entries. Joined in order, the parts are the same bytes.
void appendJsonTextParts(std::vector<std::string>& parts, const std::vector<GitStatusEntry>& entries);

}  // namespace tolvan
