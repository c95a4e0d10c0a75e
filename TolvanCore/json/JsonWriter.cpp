#include "TolvanCore/json/JsonWriter.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tolvan {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Bytes copied as they are: printable ASCII other than the quote and the
// backslash.
constexpr bool isPlainJsonByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Whether all eight bytes of `word` are plain, tested at once: long texts
// (a log's subjects, a file's lines) are mostly plain runs.
constexpr bool isPlainJsonWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // Nonzero exactly when some byte of `v` is below `n` (every byte of `v`
    // being below 0x80).
    const auto anyBelow = [](std::uint64_t v, std::uint64_t n) { return ((v - kOnes * n) & ~v & kHighs) != 0; };
    if ((word & kHighs) != 0) return false;
    return !anyBelow(word, 0x20) && !anyBelow(word ^ (kOnes * '"'), 1) && !anyBelow(word ^ (kOnes * '\\'), 1);
}

// The length of the well-formed UTF-8 sequence that starts at `s[i]` (a byte
// of 0x80 or more), or, negated, how many bytes form its longest valid
// start: those become one U+FFFD and the byte after them is read afresh.
int utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= s.size()) return -k;
        const auto next = static_cast<unsigned char>(s[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return -k;
    }
    return length;
}

}  // namespace

void appendJsonString(std::string_view s, std::string& out) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t plain = i;
        for (std::uint64_t word;
             s.size() - plain >= 8 && (std::memcpy(&word, s.data() + plain, 8), isPlainJsonWord(word));)
            plain += 8;
        while (plain < s.size() && isPlainJsonByte(static_cast<unsigned char>(s[plain]))) ++plain;
        out.append(s.data() + i, plain - i);
        i = plain;
        if (i == s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const int length = utf8SequenceAt(s, i);
            if (length > 0) {
                out.append(s.data() + i, static_cast<std::size_t>(length));
                i += static_cast<std::size_t>(length);
            } else {
                out.append(kReplacementCharacter);
                i += static_cast<std::size_t>(-length);
            }
            continue;
        }
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\t': out.append("\\t"); break;
            case '\n': out.append("\\n"); break;
            case '\f': out.append("\\f"); break;
            case '\r': out.append("\\r"); break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(escape, sizeof escape);
            }
        }
        ++i;
    }
    out.push_back('"');
}

namespace {

template <class Number>
void appendJsonNumber(Number n, std::string& out) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, end);
}

// The text's length when nothing needs escaping: a whole answer is written
// into one buffer of about this size, because growing a buffer of many
// megabytes step by step costs more than writing it (every step copies it and
// touches fresh pages).
std::size_t plainCompactSize(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string: return value.get_ref<const std::string&>().size() + 2;
        case nlohmann::json::value_t::array: {
            std::size_t size = 2;
            for (const nlohmann::json& item : value.get_ref<const nlohmann::json::array_t&>())
                size += plainCompactSize(item) + 1;
            return size;
        }
        case nlohmann::json::value_t::object: {
            std::size_t size = 2;
            for (const auto& [key, item] : value.get_ref<const nlohmann::json::object_t&>())
                size += key.size() + 4 + plainCompactSize(item);
            return size;
        }
        default: return 20;
    }
}

}  // namespace

void appendCompactJson(const nlohmann::json& value, std::string& out) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: out.append("null"); return;
        case nlohmann::json::value_t::boolean: out.append(value.get<bool>() ? "true" : "false"); return;
        case nlohmann::json::value_t::number_integer: appendJsonNumber(value.get<std::int64_t>(), out); return;
        case nlohmann::json::value_t::number_unsigned: appendJsonNumber(value.get<std::uint64_t>(), out); return;
        case nlohmann::json::value_t::string: appendJsonString(value.get_ref<const std::string&>(), out); return;
        case nlohmann::json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const nlohmann::json& item : value.get_ref<const nlohmann::json::array_t&>()) {
                if (!first) out.push_back(',');
                first = false;
                appendCompactJson(item, out);
            }
            out.push_back(']');
            return;
        }
        case nlohmann::json::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, item] : value.get_ref<const nlohmann::json::object_t&>()) {
                if (!first) out.push_back(',');
                first = false;
                appendJsonString(key, out);
                out.push_back(':');
                appendCompactJson(item, out);
            }
            out.push_back('}');
            return;
        }
        default:
            // Fractions (rare on the wire, and their shortest form is the
            // library's own), binary values and the discarded marker.
            out.append(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            return;
    }
}

std::string compactJson(const nlohmann::json& value) {
    std::string out;
    out.reserve(plainCompactSize(value));
    appendCompactJson(value, out);
    return out;
}

}  // namespace tolvan
