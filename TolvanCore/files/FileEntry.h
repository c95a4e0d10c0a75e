#pragma once
// One entry of a folder listing, identified by its root-relative path. Plain value.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/files/SearchSkip.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct FileEntry {
    std::string name;  // last path component
    std::string path;  // relative to the root, "/" between components
    bool isDirectory = false;
    bool isSymlink = false;
    std::int64_t size = 0;  // bytes, as the file system reports it
    std::optional<Timestamp> modified;
    bool gitignored = false;
    // Set by the listing when find in files and the file index do not read the entry.
    std::optional<SearchSkip> notSearched;

    // False for an entry the box lists but cannot open, marked so with why.
    bool opens() const { return !notSearched || notSearched->kind.rawValue != SearchSkip::Kind::kUnopenable; }

    bool operator==(const FileEntry&) const = default;
};

void to_json(nlohmann::json& j, const FileEntry& v);
void from_json(const nlohmann::json& j, FileEntry& v);

}  // namespace tolvan
