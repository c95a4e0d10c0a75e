/*
 * Codes an import request to and from JSON as a record with the single key "text"; the text is not
 * searched or parsed here.
 */
#include "TolvanCore/db/ImportRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kImportRequestFields = [](auto& v, auto& field) { field("text", v.text); };

}  // namespace

void to_json(nlohmann::json& j, const ImportRequest& v) { encodeRecord(j, v, kImportRequestFields); }
void from_json(const nlohmann::json& j, ImportRequest& v) { decodeRecord(j, v, kImportRequestFields, "ImportRequest"); }

}  // namespace tolvan
