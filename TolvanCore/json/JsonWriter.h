#pragma once
// Compact JSON text of a value: byte for byte what nlohmann's dump() gives
// without indent, with non-ASCII kept and invalid UTF-8 replaced by U+FFFD,
// but written a run of plain bytes at a time instead of through its per-byte
// decoder. Large answers (a status of a hundred thousand files, thousands of
// commits) spent most of their encoding there. Pure; any thread.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

void appendCompactJson(const nlohmann::json& value, std::string& out);
// One JSON string, quoted and escaped exactly as appendCompactJson writes it.
void appendJsonString(std::string_view text, std::string& out);
std::string compactJson(const nlohmann::json& value);

}  // namespace tolvan
