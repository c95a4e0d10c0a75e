/*
 * Converts the result of a disk clean to and from JSON, with one field list for both directions so
 * that their keys cannot drift apart.
 */
#include "TolvanCore/files/DiskCleaned.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kDiskCleanedFields = [](auto& v, auto& field) {
    field("removed", v.removed);
    field("bytes", v.bytes);
};

}  // namespace

void to_json(nlohmann::json& j, const DiskCleaned& v) { encodeRecord(j, v, kDiskCleanedFields); }
void from_json(const nlohmann::json& j, DiskCleaned& v) { decodeRecord(j, v, kDiskCleanedFields, "DiskCleaned"); }

}  // namespace tolvan
