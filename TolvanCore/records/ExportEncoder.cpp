#include "TolvanCore/records/ExportEncoder.h"

#include <algorithm>
#include <cstdio>

namespace tolvan {
namespace {

constexpr std::string_view kCRLF = "\r\n";

void appendCsvLine(std::string& out, const std::vector<ExportEncoder::Cell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        if (cells[i]) out += ExportEncoder::csvField(*cells[i]);
    }
    out += kCRLF;
}

}  // namespace

std::string ExportEncoder::csvField(std::string_view text) {
    const bool quote = text.find_first_of(",\"\n\r") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string ExportEncoder::jsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (char c : text) {
        // Bytes of multi-byte UTF-8 sequences are all >= 0x80 and pass through whole.
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[7];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string ExportEncoder::header() const {
    if (format_ == ExportFormat::Json) return "[";
    std::string out;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) out += ',';
        out += csvField(columns_[i]);
    }
    out += kCRLF;
    return out;
}

std::string ExportEncoder::encode(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& row : rows) {
        if (format_ == ExportFormat::Csv) {
            appendCsvLine(out, row);
            continue;
        }
        out += first_ ? "\n" : ",\n";
        first_ = false;
        out += '{';
        // Paired by position: missing cells give fewer keys, extra cells are dropped.
        const std::size_t pairs = std::min(row.size(), columns_.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            if (i > 0) out += ',';
            out += jsonString(columns_[i]);
            out += ':';
            out += row[i] ? jsonString(*row[i]) : std::string("null");
        }
        out += '}';
    }
    return out;
}

std::string ExportEncoder::footer() const {
    if (format_ == ExportFormat::Csv) return {};
    return first_ ? "]\n" : "\n]\n";
}

}  // namespace tolvan
