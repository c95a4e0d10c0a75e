#pragma once
// One language pack of the built-in manifest: its id, display name, file
// extensions and group, and for a pack with a grammar of its own the pins of
// that grammar object (version, download address, SHA-256, size, ABI and the
// language's name inside the object). A plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct PackManifestEntry {
    std::string id;
    std::string name;
    std::vector<std::string> extensions;  // lower case, without the dot
    std::string bundle;                   // the group the pack is listed under
    std::string version;                  // empty for a template pack
    std::optional<std::string> url;       // downloadable exactly when present
    std::optional<std::string> sha256;    // 64 lower-case hex digits
    std::int64_t size = 0;                // bytes of the grammar object
    std::optional<std::int64_t> abi;
    std::optional<std::string> symbol;      // the language is "tree_sitter_<symbol>"
    std::vector<std::string> queries;       // "<folder>/<name>"; "/extra" names form the extra query
    std::vector<std::string> requirements;  // JSON "requires": packs this one needs
    std::string license;

    bool operator==(const PackManifestEntry&) const = default;
};

void to_json(nlohmann::json& j, const PackManifestEntry& v);
void from_json(const nlohmann::json& j, PackManifestEntry& v);

}  // namespace tolvan
