/*
 * Converts the write marker to and from JSON; its single optional field decides between asking for
 * a preview and applying one.
 */
#include "TolvanCore/query/WriteRun.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWriteRunFields = [](auto& v, auto& field) { field("apply", v.apply); };

}  // namespace

void to_json(nlohmann::json& j, const WriteRun& v) { encodeRecord(j, v, kWriteRunFields); }
void from_json(const nlohmann::json& j, WriteRun& v) { decodeRecord(j, v, kWriteRunFields, "WriteRun"); }

}  // namespace tolvan
