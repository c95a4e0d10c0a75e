#pragma once
// What one file root costs in memory and on disk, as the storage view shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct IndexUsage {
    std::string root;
    std::string name;
    bool exists = false;                // known, and its folder resolved when the report was made
    bool open = false;                  // its base root is among the roots seen open
    std::optional<std::int64_t> paths;  // absent while the file index is not loaded
    std::int64_t pathsBytes = 0;
    std::optional<std::int64_t> symbolFiles;  // absent while the symbol index is not loaded
    std::optional<std::int64_t> symbols;
    std::int64_t symbolsBytes = 0;
    std::int64_t cacheBytes = 0;  // the symbol index file on disk
    std::optional<Timestamp> lastUsed;
    // True when the kernel's watch limit ran out for this root: its file
    // list is no longer kept current by change events, only rebuilt when it
    // goes stale. Absent otherwise, so reports of watched roots read as before.
    std::optional<bool> watchLimited;

    // A usage made without a name shows the root id.
    static IndexUsage make(std::string root, std::optional<std::string> name, bool exists, bool open,
                           std::optional<std::int64_t> paths, std::int64_t pathsBytes,
                           std::optional<std::int64_t> symbolFiles, std::optional<std::int64_t> symbols,
                           std::int64_t symbolsBytes, std::int64_t cacheBytes, std::optional<Timestamp> lastUsed);

    std::int64_t memoryBytes() const { return pathsBytes + symbolsBytes; }
    bool isLoaded() const { return paths.has_value() || symbols.has_value(); }
    // A worktree checkout's root id is its repository's id, "--" and the
    // worktree's name; the base root is the part before the first "--".
    std::string_view baseRoot() const;

    bool operator==(const IndexUsage&) const = default;
};

void to_json(nlohmann::json& j, const IndexUsage& v);
void from_json(const nlohmann::json& j, IndexUsage& v);

}  // namespace tolvan
