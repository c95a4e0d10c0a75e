/*
 * Moves a folder entry to and from JSON through a single field list used both ways.
 */
#include "TolvanCore/files/FileEntry.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// opens() has no key because it is worked out from notSearched, so it answers alike once that
// field is decoded.
constexpr auto kFileEntryFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("path", v.path);
    field("isDirectory", v.isDirectory);
    field("isSymlink", v.isSymlink);
    field("size", v.size);
    field("modified", v.modified);
    field("gitignored", v.gitignored);
    field("notSearched", v.notSearched);
};

}  // namespace

void to_json(nlohmann::json& j, const FileEntry& v) { encodeRecord(j, v, kFileEntryFields); }
void from_json(const nlohmann::json& j, FileEntry& v) { decodeRecord(j, v, kFileEntryFields, "FileEntry"); }

}  // namespace tolvan
