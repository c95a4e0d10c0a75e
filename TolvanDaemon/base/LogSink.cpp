#include "TolvanDaemon/base/LogSink.h"

#include <unistd.h>

#include <cerrno>

#include "TolvanCore/io/WriteAll.h"

namespace tolvan {
namespace {

void appendEscapedByte(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xf]);
}

// The length of the well-formed UTF-8 sequence that starts at `at` (no
// overlong form, no surrogate, nothing past U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at, char32_t& scalar) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        scalar = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        scalar = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        scalar = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        scalar = (scalar << 6) | (byte(at + i) & 0x3f);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (scalar < least || scalar > 0x10ffff || (scalar >= 0xd800 && scalar <= 0xdfff)) return 0;
    return length;
}

// Characters that break a line for a reader (U+2028, U+2029) or reorder what
// a reader sees around them (the bidirectional marks, embeddings, overrides
// and isolates), though they are neither controls nor malformed.
bool hidesOrBreaksText(char32_t scalar) {
    return scalar == 0x061c || scalar == 0x200e || scalar == 0x200f || (scalar >= 0x2028 && scalar <= 0x202e) ||
           (scalar >= 0x2066 && scalar <= 0x2069);
}

}  // namespace

LogSink standardErrorSink() {
    return [](std::string_view line) {
        std::string text = asOneLine(line);
        text.push_back('\n');
        // Nowhere to log to when it fails: the entry itself is kept.
        writeAll(STDERR_FILENO, text);
    };
}

std::string asOneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '\n' || c == '\r') {
            out.push_back(' ');
            ++at;
        } else if (c < 0x80) {
            // Other control characters (NUL, TAB, ESC, DEL) would cut the
            // line short for a reader, shift its columns or drive the
            // terminal that shows the log.
            if (c < 0x20 || c == 0x7f) appendEscapedByte(out, c);
            else out.push_back(static_cast<char>(c));
            ++at;
        } else {
            char32_t scalar = 0;
            const std::size_t length = sequenceLength(text, at, scalar);
            if (length == 0) {
                appendEscapedByte(out, c);
                ++at;
                continue;
            }
            // C1 controls (U+0080 to U+009F) drive terminals as ESC does.
            if (scalar <= 0x9f || hidesOrBreaksText(scalar))
                for (std::size_t i = 0; i < length; ++i)
                    appendEscapedByte(out, static_cast<unsigned char>(text[at + i]));
            else out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace tolvan
