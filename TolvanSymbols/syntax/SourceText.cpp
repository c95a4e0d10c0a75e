#include "TolvanSymbols/syntax/SourceText.h"

namespace tolvan {
namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when none starts there.
std::size_t sequenceLength(std::string_view s, std::size_t i, char32_t& code) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, code = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, code = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, code = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string repairedUtf8(std::string_view bytes) {
    // Most text is ASCII, which needs no repair: copied up to the first byte
    // that is not, then checked sequence by sequence.
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    if (i == bytes.size()) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    out.append(bytes.substr(0, i));
    while (i < bytes.size()) {
        char32_t code = 0;
        const std::size_t length = sequenceLength(bytes, i, code);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            i += 1;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string cutText(std::string_view text, std::uint64_t start, std::uint64_t end) {
    end = std::min<std::uint64_t>(end, text.size());
    if (start >= end) return "";
    return repairedUtf8(text.substr(start, end - start));
}

std::int64_t utf16Length(std::string_view bytes) {
    std::int64_t units = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t code = 0;
        const std::size_t length = sequenceLength(bytes, i, code);
        if (length == 0) {
            units += 1;
            i += 1;
        } else {
            units += code >= 0x10000 ? 2 : 1;
            i += length;
        }
    }
    return units;
}

std::vector<std::int64_t> lineStartsOf(std::string_view text) {
    // Line feeds found a run at a time: a large file's first question reads
    // its line starts more than once.
    std::vector<std::int64_t> starts{0};
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts.push_back(static_cast<std::int64_t>(at + 1));
    return starts;
}

}  // namespace tolvan
