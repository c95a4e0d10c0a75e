#include "TolvanCore/export/ExportEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tolvan {
namespace {

constexpr std::string_view kCRLF = "\r\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Byte classes, so that one pass over a cell tells which slow path it needs.
constexpr std::uint8_t kCsvQuote = 1;    // , " LF CR: the field must be quoted
constexpr std::uint8_t kJsonEscape = 2;  // controls, " and backslash: escaped in JSON
constexpr std::uint8_t kHigh = 4;        // part of a multi-byte sequence: must be checked

constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] |= kJsonEscape;
    for (int c = 0x80; c < 0x100; ++c) table[c] |= kHigh;
    for (unsigned char c : {',', '"', '\n', '\r'}) table[c] |= kCsvQuote;
    for (unsigned char c : {'"', '\\'}) table[c] |= kJsonEscape;
    return table;
}();

unsigned classesOf(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Four independent accumulators keep the loop from waiting on itself.
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        a |= kClass[p[i]];
        b |= kClass[p[i + 1]];
        c |= kClass[p[i + 2]];
        d |= kClass[p[i + 3]];
    }
    for (; i < n; ++i) a |= kClass[p[i]];
    return a | b | c | d;
}

bool between(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// The length of the well-formed UTF-8 sequence that starts at p[0] (a byte
// of 0x80 or above), or 0 when it is ill-formed; then `skip` is the length
// of its maximal ill-formed prefix, which becomes one U+FFFD.
std::size_t sequenceLength(const unsigned char* p, std::size_t n, std::size_t& skip) {
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (between(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (between(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;        // no overlong forms
        else if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (between(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;        // no overlong forms
        else if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        skip = 1;
        return 0;
    }
    std::size_t i = 1;
    if (i < n && between(p[i], low, high)) {
        for (++i; i < length && i < n && between(p[i], 0x80, 0xBF); ++i) {}
    }
    if (i == length) return length;
    skip = i;
    return 0;
}

bool isWellFormedUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t skip = 0;
        const std::size_t length = sequenceLength(p + i, n - i, skip);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Appends the text with each ill-formed sequence as U+FFFD and each byte for
// which `escape` answers a text written as that text instead.
template <class Escape>
void appendChecked(std::string& out, std::string_view text, std::uint8_t escapeClass, Escape escape) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t run = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t cls = kClass[p[i]];
        if (cls & escapeClass) {
            out.append(text.data() + run, i - run);
            escape(out, static_cast<char>(p[i]));
            run = ++i;
        } else if (cls & kHigh) {
            std::size_t skip = 0;
            const std::size_t length = sequenceLength(p + i, n - i, skip);
            if (length > 0) {
                i += length;
                continue;
            }
            out.append(text.data() + run, i - run);
            out.append(kReplacement);
            run = i += skip;
        } else {
            ++i;
        }
    }
    out.append(text.data() + run, n - run);
}

void appendCsvField(std::string& out, std::string_view text) {
    if (text.empty()) return;
    const unsigned cls = classesOf(text);
    const bool quote = (cls & kCsvQuote) || text.front() == ' ' || text.back() == ' ';
    if (!quote) {
        if (!(cls & kHigh) || isWellFormedUtf8(text)) out.append(text);
        else appendChecked(out, text, 0, [](std::string&, char) {});
        return;
    }
    out.push_back('"');
    appendChecked(out, text, kCsvQuote, [](std::string& o, char c) {
        if (c == '"') o.push_back('"');
        o.push_back(c);
    });
    out.push_back('"');
}

void appendJsonEscape(std::string& out, char c) {
    switch (c) {
        case '\t': out.append("\\t"); return;
        case '\n': out.append("\\n"); return;
        case '\r': out.append("\\r"); return;
        case '"': out.append("\\\""); return;
        case '\\': out.append("\\\\"); return;
        default: break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(escape, sizeof escape);
}

void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    const unsigned cls = classesOf(text);
    if (!(cls & kJsonEscape) && (!(cls & kHigh) || isWellFormedUtf8(text))) out.append(text);
    else appendChecked(out, text, kJsonEscape, appendJsonEscape);
    out.push_back('"');
}

}  // namespace

ExportEncoder::ExportEncoder(ExportFormat format, std::vector<std::string> columns)
    : format_(format), columns_(std::move(columns)) {
    if (format_ != ExportFormat::Json) return;
    jsonKeys_.reserve(columns_.size());
    for (const std::string& name : columns_) {
        std::string key;
        appendJsonString(key, name);
        key.push_back(':');
        jsonKeys_.push_back(std::move(key));
    }
}

std::string ExportEncoder::csvField(std::string_view text) {
    std::string out;
    appendCsvField(out, text);
    return out;
}

std::string ExportEncoder::jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

std::string ExportEncoder::header() const {
    if (format_ == ExportFormat::Json) return "[";
    std::string out;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendCsvField(out, columns_[i]);
    }
    out.append(kCRLF);
    return out;
}

std::string ExportEncoder::encode(const std::vector<Row>& rows) { return encodeBatch(RowBatch(rows)); }

std::string ExportEncoder::encodeBatch(const RowBatch& rows) {
    std::string out;
    if (rows.empty()) return out;
    const std::string& text = rows.text();
    const auto cellText = [&](std::size_t cell) {
        return std::string_view(text).substr(rows.cellStart(cell), rows.cellEnd(cell) - rows.cellStart(cell));
    };
    // Most cells need no escaping: reserving their plain size up front saves
    // the string from growing many times per batch.
    std::size_t estimate = text.size() + 8 * rows.size() + 8 * rows.cellCount();
    if (format_ == ExportFormat::Json) {
        std::size_t keys = 0;
        for (const std::string& key : jsonKeys_) keys += key.size();
        estimate += keys * rows.size();
    }
    out.reserve(estimate);

    if (format_ == ExportFormat::Csv) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t i = rows.first(r); i < rows.end(r); ++i) {
                if (i > rows.first(r)) out.push_back(',');
                if (!rows.isNull(i)) appendCsvField(out, cellText(i));
            }
            out.append(kCRLF);
        }
        return out;
    }

    for (std::size_t r = 0; r < rows.size(); ++r) {
        out.append(first_ ? "\n{" : ",\n{");
        first_ = false;
        // Paired by position: missing cells give fewer keys, extra cells are dropped.
        const std::size_t first = rows.first(r);
        const std::size_t pairs = std::min(rows.end(r) - first, jsonKeys_.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            if (i > 0) out.push_back(',');
            out.append(jsonKeys_[i]);
            if (!rows.isNull(first + i)) appendJsonString(out, cellText(first + i));
            else out.append("null");
        }
        out.push_back('}');
    }
    return out;
}

std::string ExportEncoder::footer() const {
    if (format_ == ExportFormat::Csv) return {};
    return first_ ? "]\n" : "\n]\n";
}

}  // namespace tolvan
