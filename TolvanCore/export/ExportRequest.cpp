/*
 * Ties the JSON form of an export request to one field list that encoding and decoding share.
 */
#include "TolvanCore/export/ExportRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Generic in v, so it takes to_json's const record and from_json's mutable one.
constexpr auto kExportRequestFields = [](auto& v, auto& field) {
    field("sql", v.sql);
    field("format", v.format);
    field("params", v.params);
};

}  // namespace

void to_json(nlohmann::json& j, const ExportRequest& v) { encodeRecord(j, v, kExportRequestFields); }
void from_json(const nlohmann::json& j, ExportRequest& v) { decodeRecord(j, v, kExportRequestFields, "ExportRequest"); }

}  // namespace tolvan
