#pragma once
// How long the box keeps what it can rebuild. None means never. Both keys
// are always written (null for never); a missing key reads as its default,
// so an empty object is the default rules and a written file reads back as
// written. Bounds are the file service's to check, not the record's.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct StorageRules {
    static constexpr std::int64_t kDefaultClosedProjectMinutes = 15;
    static constexpr std::int64_t kDefaultCacheDays = 30;

    // Minutes after which a closed project's roots drop their in-memory indexes.
    std::optional<std::int64_t> closedProjectMinutes = kDefaultClosedProjectMinutes;
    // Days a root's symbol index file may stay unused before clean disk removes it.
    std::optional<std::int64_t> cacheDays = kDefaultCacheDays;

    bool operator==(const StorageRules&) const = default;
};

void to_json(nlohmann::json& j, const StorageRules& v);
void from_json(const nlohmann::json& j, StorageRules& v);

}  // namespace tolvan
