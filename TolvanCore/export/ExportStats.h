#pragma once
// What an export wrote: the file's bytes and, when the writer knows it, the rows.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ExportStats {
    std::int64_t bytes = 0;
    std::optional<std::int64_t> rows;  // absent when only the bytes were seen (over HTTP)
    bool operator==(const ExportStats&) const = default;
};

void to_json(nlohmann::json& j, const ExportStats& v);
void from_json(const nlohmann::json& j, ExportStats& v);

}  // namespace tolvan
