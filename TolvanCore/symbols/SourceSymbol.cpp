#include "TolvanCore/symbols/SourceSymbol.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("kind", v.kind);
    field("line", v.line);
    field("column", v.column);
    field("container", v.container);
    field("signature", v.signature);
    field("parent", v.parent);
};

}  // namespace

void to_json(nlohmann::json& j, const SourceSymbol& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, SourceSymbol& v) { decodeRecord(j, v, kFields, "SourceSymbol"); }

}  // namespace tolvan
