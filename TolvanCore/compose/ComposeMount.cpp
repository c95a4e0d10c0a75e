#include "TolvanCore/compose/ComposeMount.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("source", v.source);
    field("target", v.target);
    field("readOnly", v.readOnly);
};

}  // namespace

void to_json(nlohmann::json& j, const ComposeMount& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, ComposeMount& v) { decodeRecord(j, v, kFields, "ComposeMount"); }

}  // namespace tolvan
