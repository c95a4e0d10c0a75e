#pragma once
// Consecutive lines of a file that come from one commit. Plain value.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitBlameRun {
    std::string hash;  // all zeros for lines not yet committed
    std::string shortHash;
    std::string author;
    std::string date;  // author time, ISO 8601
    std::string summary;
    std::int64_t start = 0;  // first line, counted from 1
    std::int64_t count = 0;

    // Every character of `hash` is "0" (the empty hash too).
    bool isUncommitted() const { return hash.find_first_not_of('0') == std::string::npos; }

    bool operator==(const GitBlameRun&) const = default;
};

void to_json(nlohmann::json& j, const GitBlameRun& v);
void from_json(const nlohmann::json& j, GitBlameRun& v);

}  // namespace tolvan
