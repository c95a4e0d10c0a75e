/*
 * Converts MemoryFreed to and from JSON through one shared field list, so both directions use the
 * same keys.
 */
#include "TolvanCore/files/MemoryFreed.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// `auto& v` binds to the const record when encoding and to the mutable one when decoding.
constexpr auto kMemoryFreedFields = [](auto& v, auto& field) {
    field("unloaded", v.unloaded);
    field("grammars", v.grammars);
    field("parsers", v.parsers);
    field("indexBytes", v.indexBytes);
    field("before", v.before);
    field("after", v.after);
};

}  // namespace

void to_json(nlohmann::json& j, const MemoryFreed& v) { encodeRecord(j, v, kMemoryFreedFields); }
void from_json(const nlohmann::json& j, MemoryFreed& v) { decodeRecord(j, v, kMemoryFreedFields, "MemoryFreed"); }

}  // namespace tolvan
