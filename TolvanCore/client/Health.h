#pragma once
// The answer of GET /health, and the rule by which a client decides whether
// it can talk to the box that gave it. Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/client/VersionMismatch.h"

namespace tolvan {

struct Health {
    std::optional<std::string> version;
    std::optional<std::string> boxName;
    std::optional<std::int64_t> level;
    std::optional<std::int64_t> minimumLevel;

    // The health of the running build.
    static Health current(std::optional<std::string> boxName);

    // The mismatch between this answer and a program at `level`, `minimumLevel`
    // and `version`, or none when the two can talk. An answer without a
    // version (what a caller without a device key gets) is never a mismatch.
    std::optional<VersionMismatch> mismatch(std::int64_t level, std::int64_t minimumLevel,
                                            const std::string& version) const;

    bool operator==(const Health&) const = default;
};

void to_json(nlohmann::json& j, const Health& v);
void from_json(const nlohmann::json& j, Health& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::Health> {
    std::size_t operator()(const tolvan::Health& v) const noexcept;
};
