/*
 * Adds up the storage figures of a report and converts its records to and from JSON. The sums are
 * worked out from the lists at each call and are not among the encoded fields, so they always
 * follow the record's present contents. Empty lists give 0.
 */
#include "TolvanCore/files/StorageReport.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kPackFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("bytes", v.bytes);
};

constexpr auto kGrammarFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("parsers", v.parsers);
};

constexpr auto kStorageReportFields = [](auto& v, auto& field) {
    field("roots", v.roots);
    field("packs", v.packs);
    field("grammars", v.grammars);
    field("processBytes", v.processBytes);
    field("processName", v.processName);
    field("resultsBytes", v.resultsBytes);
    field("results", v.results);
    field("rules", v.rules);
};

}  // namespace

std::int64_t StorageReport::indexBytes() const {
    std::int64_t sum = 0;
    for (const auto& usage : roots) sum += usage.memoryBytes();
    return sum;
}

std::int64_t StorageReport::cacheBytes() const {
    std::int64_t sum = 0;
    for (const auto& usage : roots) sum += usage.cacheBytes;
    return sum;
}

std::int64_t StorageReport::packBytes() const {
    std::int64_t sum = 0;
    for (const auto& pack : packs) sum += pack.bytes;
    return sum;
}

// Cache and pack bytes are not subtracted, only indexes and results.
std::optional<std::int64_t> StorageReport::otherBytes() const {
    if (!processBytes) return std::nullopt;
    // The parts can add up to more than the process figure: 500 - 450 - 100 is -50, reported as 0.
    // The type is spelled out because the literal 0 is an int, and std::max needs both arguments
    // of one type.
    return std::max<std::int64_t>(0, *processBytes - indexBytes() - resultsBytes);
}

void to_json(nlohmann::json& j, const PackStorage& v) { encodeRecord(j, v, kPackFields); }
void from_json(const nlohmann::json& j, PackStorage& v) { decodeRecord(j, v, kPackFields, "PackStorage"); }
void to_json(nlohmann::json& j, const GrammarMemory& v) { encodeRecord(j, v, kGrammarFields); }
void from_json(const nlohmann::json& j, GrammarMemory& v) { decodeRecord(j, v, kGrammarFields, "GrammarMemory"); }
void to_json(nlohmann::json& j, const StorageReport& v) { encodeRecord(j, v, kStorageReportFields); }
void from_json(const nlohmann::json& j, StorageReport& v) { decodeRecord(j, v, kStorageReportFields, "StorageReport"); }

}  // namespace tolvan
