/*
 * Codes a Filter and its operator to and from JSON, and gives the operator's wire text to other
 * code. The name table serves the plain text functions and the JSON ones alike, so the two cannot
 * disagree.
 */
#include "TolvanCore/browse/Filter.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Each enumerator needs a row here, as both directions look it up in this table. Filters are
// stored as well as sent, so changing a text would make saved ones unreadable.
constexpr EnumName<Filter::Op> kOpNames[] = {
    {Filter::Op::Eq, "eq"},         {Filter::Op::Ne, "ne"},
    {Filter::Op::Lt, "lt"},         {Filter::Op::Le, "le"},
    {Filter::Op::Gt, "gt"},         {Filter::Op::Ge, "ge"},
    {Filter::Op::Like, "like"},     {Filter::Op::Ilike, "ilike"},
    {Filter::Op::IsNull, "isNull"}, {Filter::Op::IsNotNull, "isNotNull"},
    {Filter::Op::In, "in"},
};

constexpr auto kFilterFields = [](auto& v, auto& field) {
    field("column", v.column);
    field("op", v.op);
    field("values", v.values);
};

}  // namespace

std::string_view rawText(Filter::Op op) { return enumToName(op, kOpNames); }
std::optional<Filter::Op> filterOpFromRaw(std::string_view text) { return enumFromName(text, kOpNames); }

void to_json(nlohmann::json& j, Filter::Op v) { encodeEnum(j, v, kOpNames); }
void from_json(const nlohmann::json& j, Filter::Op& v) { decodeEnum(j, v, kOpNames); }
void to_json(nlohmann::json& j, const Filter& v) { encodeRecord(j, v, kFilterFields); }
void from_json(const nlohmann::json& j, Filter& v) { decodeRecord(j, v, kFilterFields, "Filter"); }

}  // namespace tolvan
