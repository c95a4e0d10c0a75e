/*
 * One table of names serves both text and JSON in both directions, so a format is spelled the same
 * on the wire and as a file extension.
 */
#include "TolvanCore/export/ExportFormat.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<ExportFormat> kExportFormatNames[] = {
    {ExportFormat::Csv, "csv"},
    {ExportFormat::Json, "json"},
};

}  // namespace

std::string_view rawText(ExportFormat format) { return enumToName(format, kExportFormatNames); }
std::optional<ExportFormat> exportFormatFromRaw(std::string_view text) {
    return enumFromName(text, kExportFormatNames);
}
// Chosen apart from the name table: whatever is not Csv gets the JSON type.
std::string_view contentType(ExportFormat format) {
    return format == ExportFormat::Csv ? "text/csv; charset=utf-8" : "application/json";
}
std::string_view fileExtension(ExportFormat format) { return rawText(format); }

void to_json(nlohmann::json& j, const ExportFormat& v) { encodeEnum(j, v, kExportFormatNames); }
void from_json(const nlohmann::json& j, ExportFormat& v) { decodeEnum(j, v, kExportFormatNames); }

}  // namespace tolvan
