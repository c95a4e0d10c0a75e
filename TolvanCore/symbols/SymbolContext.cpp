/*
 * Converts lookup contexts and their access texts to and from JSON. The access goes through a
 * table of names, the whole context through a field list that both directions share, so a new
 * access value needs its own row in the table.
 */
#include "TolvanCore/symbols/SymbolContext.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<SymbolAccess> kAccessNames[] = {
    {SymbolAccess::Instance, "instance"},
    {SymbolAccess::Static, "static"},
    {SymbolAccess::New, "new"},
    {SymbolAccess::Plain, "plain"},
};

constexpr auto kSymbolContextFields = [](auto& v, auto& field) {
    field("path", v.path);
    // Marked as defaulted: the member's initial value, Plain, stands in for an absent access.
    field("access", v.access, kDefaulted);
    field("receiver", v.receiver);
    field("line", v.line);
    field("column", v.column);
};

}  // namespace

void to_json(nlohmann::json& j, SymbolAccess v) { encodeEnum(j, v, kAccessNames); }
void from_json(const nlohmann::json& j, SymbolAccess& v) { decodeEnum(j, v, kAccessNames); }
void to_json(nlohmann::json& j, const SymbolContext& v) { encodeRecord(j, v, kSymbolContextFields); }
void from_json(const nlohmann::json& j, SymbolContext& v) { decodeRecord(j, v, kSymbolContextFields, "SymbolContext"); }

}  // namespace tolvan
