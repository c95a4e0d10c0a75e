#pragma once
// The environment tag of a saved connection. Read tolerantly: an environment
// this version does not know is production, the safest reading.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class DBEnvironment { Local, Staging, Production };

inline constexpr std::array<DBEnvironment, 3> kAllDBEnvironments = {DBEnvironment::Local, DBEnvironment::Staging,
                                                                    DBEnvironment::Production};

// "local", "staging", "production".
std::string_view rawText(DBEnvironment environment);
// Exactly one of the three texts; nothing otherwise (decoding is the tolerant path).
std::optional<DBEnvironment> dbEnvironmentFromRaw(std::string_view text);
// 3600 for local, 1800 for staging, 600 for production.
std::int64_t defaultIdleTimeoutSeconds(DBEnvironment environment);

void to_json(nlohmann::json& j, const DBEnvironment& v);
void from_json(const nlohmann::json& j, DBEnvironment& v);

}  // namespace tolvan
