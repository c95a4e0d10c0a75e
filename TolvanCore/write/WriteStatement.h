#pragma once
// One statement of a grid save: an INSERT, UPDATE or DELETE with bind markers
// in the dialect's form, its values, and the row it is about.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct WriteStatement {
    std::string sql;
    std::vector<std::optional<std::string>> params;  // in marker order; none binds NULL
    bool expectOne = false;                          // must change exactly one row, or the whole save is undone
    std::string label;                               // the row's name in messages about it
    // Positions in `params` (from 0) whose text is a blob in its "\x" hex form
    // (see BlobText.h): the session binds the decoded bytes as a blob, so that
    // a binary column compares and stores as the engine holds it. Absent: none.
    std::optional<std::vector<std::int64_t>> blobParams;

    // The statement and its values as the save sheet shows them:
    // "UPDATE t SET a = $1;\n-- $1 = 'O''Neil'" (markers "?" are numbered ?1, ?2...).
    std::string displayText() const;

    bool operator==(const WriteStatement&) const = default;
};

void to_json(nlohmann::json& j, const WriteStatement& v);
void from_json(const nlohmann::json& j, WriteStatement& v);

}  // namespace tolvan
