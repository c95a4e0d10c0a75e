#pragma once
// One changed file of a diff or a commit, with its line counts when git gave
// them. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitFileChange {
    // Read tolerantly from JSON: an unknown text is `Modified`.
    enum class Status { Added, Modified, Deleted, Renamed, Copied, TypeChanged };

    std::string path;  // the new path of a rename or copy
    std::optional<std::string> oldPath;
    Status status = Status::Modified;
    std::optional<std::int64_t> additions;  // none when git gave no count
    std::optional<std::int64_t> deletions;
    bool untracked = false;  // missing or null reads as false; always written

    const std::string& id() const { return path; }
    // git gives no line counts for a binary file; an untracked file has none either.
    bool isBinary() const { return !additions && !untracked; }

    // The status of one git status letter (A M D R C T U); any other text,
    // lower case and the empty text included, gives none.
    static std::optional<Status> statusFromLetter(std::string_view letter);

    bool operator==(const GitFileChange&) const = default;
};

void to_json(nlohmann::json& j, const GitFileChange::Status& v);
void from_json(const nlohmann::json& j, GitFileChange::Status& v);
// Its JSON text (the quoted name), as dumping to_json's value gives it.
void appendJsonText(std::string& out, GitFileChange::Status v);
void to_json(nlohmann::json& j, const GitFileChange& v);
void from_json(const nlohmann::json& j, GitFileChange& v);

}  // namespace tolvan
