#pragma once
// The bounded output of one shell run: the first lines kept for good (the
// head), then a sliding tail of the latest lines, with counts of the lines
// and bytes dropped between the two. Plain value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ShellLine {
    std::string text;
    bool err = false;  // from standard error
    bool operator==(const ShellLine&) const = default;
};

struct ShellOutput {
    std::vector<ShellLine> head;
    // Only entries from tailStart on are part of the output; earlier ones are
    // dropped lines not yet removed from storage.
    std::vector<ShellLine> tailStore;
    std::size_t tailStart = 0;
    std::int64_t headBytes = 0;
    std::int64_t tailBytes = 0;
    std::int64_t cutLines = 0;
    std::int64_t cutBytes = 0;
    std::int64_t count = 0;

    std::span<const ShellLine> tail() const {
        return std::span<const ShellLine>(tailStore).subspan(tailStart);
    }

    // Storage details (tailStart, dropped entries, byte sums) take no part.
    bool operator==(const ShellOutput& other) const;
};

void to_json(nlohmann::json& j, const ShellLine& v);
void from_json(const nlohmann::json& j, ShellLine& v);
void to_json(nlohmann::json& j, const ShellOutput& v);
void from_json(const nlohmann::json& j, ShellOutput& v);

}  // namespace tolvan
