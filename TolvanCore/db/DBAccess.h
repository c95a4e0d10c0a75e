#pragma once
// What writes a saved connection takes: none, each one previewed first, or
// each one at once. Read tolerantly: anything but "direct" or "preview" is
// read-only, so an unknown setting never opens a connection to writes.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class DBAccess { ReadOnly, Preview, Direct };

inline constexpr std::array<DBAccess, 3> kAllDBAccess = {DBAccess::ReadOnly, DBAccess::Preview, DBAccess::Direct};

// "readOnly", "preview", "direct".
std::string_view rawText(DBAccess access);
// Exactly one of the three texts; nothing otherwise (decoding is the tolerant path).
std::optional<DBAccess> dbAccessFromRaw(std::string_view text);
// "read-only", "preview first", "direct".
std::string_view label(DBAccess access);
// "Read-only", "Writes: preview first", "Writes: direct".
std::string_view title(DBAccess access);
// The verb of the run button: "run", or "preview" for a preview connection.
std::string_view runVerb(DBAccess access);

void to_json(nlohmann::json& j, const DBAccess& v);
void from_json(const nlohmann::json& j, DBAccess& v);

}  // namespace tolvan
