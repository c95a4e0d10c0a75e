#pragma once
// One run of SQL on a connection, as the history store keeps it (one JSON line
// of "history.jsonl") and the history calls carry it. Plain value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

// Which call of the database service made the run. Unknown texts read as Query.
enum class HistorySource { Query, Tail, Export };

struct HistoryEntry {
    Uuid id = Uuid::random();  // kept when a repeated run is folded into the entry
    std::string connection;
    std::string sql;
    std::optional<std::vector<std::optional<std::string>>> params;  // null for SQL NULL
    Timestamp startedAt;
    std::int64_t durationMs = 0;
    std::optional<std::int64_t> rowCount;  // absent when the run failed
    std::optional<std::string> error;      // absent when the run succeeded
    bool truncated = false;
    HistorySource source = HistorySource::Query;
    std::int64_t runs = 1;

    // The label in lists: the first line of `sql` that holds anything but
    // horizontal white space, trimmed; empty when there is none.
    std::string firstLine() const;

    bool operator==(const HistoryEntry&) const = default;
};

void to_json(nlohmann::json& j, const HistorySource& v);
void from_json(const nlohmann::json& j, HistorySource& v);
void to_json(nlohmann::json& j, const HistoryEntry& v);
void from_json(const nlohmann::json& j, HistoryEntry& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::HistoryEntry> {
    std::size_t operator()(const tolvan::HistoryEntry& e) const noexcept {
        return std::hash<tolvan::Uuid>()(e.id) ^ (std::hash<std::string>()(e.sql) << 1) ^
               static_cast<std::size_t>(e.runs);
    }
};
