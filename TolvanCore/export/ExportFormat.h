#pragma once
// The file formats of a result export. Strict on the wire: an unknown format
// fails, so no statement runs for a request the box cannot answer.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class ExportFormat { Csv, Json };

inline constexpr std::array<ExportFormat, 2> kAllExportFormats = {ExportFormat::Csv, ExportFormat::Json};

// "csv", "json"; also the file extension.
std::string_view rawText(ExportFormat format);
std::optional<ExportFormat> exportFormatFromRaw(std::string_view text);
// "text/csv; charset=utf-8" or "application/json".
std::string_view contentType(ExportFormat format);
std::string_view fileExtension(ExportFormat format);

void to_json(nlohmann::json& j, const ExportFormat& v);
void from_json(const nlohmann::json& j, ExportFormat& v);

}  // namespace tolvan
