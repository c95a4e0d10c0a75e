#include "TolvanCore/text/ValidUtf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/utf8.h>

namespace tolvan {
namespace {

bool isContinuation(std::uint8_t b, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) { return b >= low && b <= high; }

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // ASCII eight bytes at a time, as appendValidUtf8 skips it.
        if (std::uint64_t word; n - i >= 8 && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range excludes overlong forms, surrogates and
        // code points above U+10FFFF.
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length || !isContinuation(s[i + 1], low, high)) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(s[i + k])) return false;
        }
        i += length;
    }
    return true;
}

std::string withValidUtf8(std::string_view bytes) {
    std::string out;
    appendValidUtf8(out, bytes);
    return out;
}

void appendValidUtf8(std::string& out, std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    // One sequence at p: its length when well-formed, else the length of its
    // maximal ill-formed part as a negative number. A sequence has at most
    // four bytes, so a window of four keeps the offsets small whatever the
    // size of the text.
    const auto next = [&](std::size_t p) -> std::int32_t {
        const auto window = static_cast<std::int32_t>(std::min<std::size_t>(n - p, 4));
        std::int32_t i = 0;
        UChar32 c = 0;
        U8_NEXT(s + p, i, window, c);
        return c < 0 ? -i : i;
    };
    // Most text is valid and is copied as it is; ASCII is skipped eight bytes
    // at a time.
    std::size_t i = 0;
    while (i < n) {
        if (std::uint64_t word; n - i >= 8 && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::int32_t length = next(i);
        if (length < 0) break;
        i += static_cast<std::size_t>(length);
    }
    if (i == n) {
        out.append(bytes);
        return;
    }

    out.append(bytes.substr(0, i));
    out.reserve(out.size() + (n - i) + 8);
    while (i < n) {
        const std::int32_t length = s[i] < 0x80 ? 1 : next(i);
        if (length < 0) {
            out += "\xEF\xBF\xBD";
            i += static_cast<std::size_t>(-length);
        } else {
            out.append(bytes.data() + i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        }
    }
}

}  // namespace tolvan
