#include "TolvanCore/files/MemoryFreed.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("unloaded", v.unloaded);
    field("grammars", v.grammars);
    field("parsers", v.parsers);
    field("indexBytes", v.indexBytes);
    field("before", v.before);
    field("after", v.after);
};

}  // namespace

void to_json(nlohmann::json& j, const MemoryFreed& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, MemoryFreed& v) { decodeRecord(j, v, kFields, "MemoryFreed"); }

}  // namespace tolvan
