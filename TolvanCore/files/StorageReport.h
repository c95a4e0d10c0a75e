#pragma once
// What the box's storage costs: per file root, per installed pack, per loaded
// grammar, the query results and the process, with the rules in force. Plain
// values; the derived sums are computed from the record alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanCore/files/StorageRules.h"

namespace tolvan {

// An installed language pack.
struct PackStorage {
    std::string id;
    std::string name;
    std::int64_t bytes = 0;  // on disk
    bool operator==(const PackStorage&) const = default;
};

// A grammar loaded in memory.
struct GrammarMemory {
    std::string id;  // the grammar's pack id
    std::int64_t parsers = 0;
    bool operator==(const GrammarMemory&) const = default;
};

struct StorageReport {
    std::vector<IndexUsage> roots;
    std::vector<PackStorage> packs;
    std::vector<GrammarMemory> grammars;
    std::optional<std::int64_t> processBytes;  // absent when the system does not tell it
    std::string processName;                   // "tolvand" or "tolvanbox"
    std::int64_t resultsBytes = 0;
    std::int64_t results = 0;
    StorageRules rules;

    std::int64_t indexBytes() const;
    std::int64_t cacheBytes() const;
    std::int64_t packBytes() const;
    // The footprint not explained by indexes and results, never below 0;
    // absent without a footprint.
    std::optional<std::int64_t> otherBytes() const;

    bool operator==(const StorageReport&) const = default;
};

void to_json(nlohmann::json& j, const PackStorage& v);
void from_json(const nlohmann::json& j, PackStorage& v);
void to_json(nlohmann::json& j, const GrammarMemory& v);
void from_json(const nlohmann::json& j, GrammarMemory& v);
void to_json(nlohmann::json& j, const StorageReport& v);
void from_json(const nlohmann::json& j, StorageReport& v);

}  // namespace tolvan
