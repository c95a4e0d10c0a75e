#pragma once
// One commit of a log, with its dates as the text git printed. Plain value.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitCommit {
    std::string hash;  // the full object id
    std::string shortHash;
    std::string author;
    std::string email;
    std::string date;  // author date, strict ISO 8601 as git printed it
    std::string subject;
    std::optional<std::vector<std::string>> parents;  // full ids, in git's order

    const std::string& id() const { return hash; }

    // From the fields of one log record: hash, short hash, author name, e-mail,
    // author date, subject, parents (space-separated; a root commit gets an
    // empty list). Fields past the seventh are ignored; fewer than seven give none.
    static std::optional<GitCommit> fromLogFields(std::span<const std::string_view> fields);

    bool operator==(const GitCommit&) const = default;
};

void to_json(nlohmann::json& j, const GitCommit& v);
void from_json(const nlohmann::json& j, GitCommit& v);
// Its compact JSON text, as dumping to_json's value gives it, written directly.
void appendJsonText(std::string& out, const GitCommit& v);

}  // namespace tolvan
