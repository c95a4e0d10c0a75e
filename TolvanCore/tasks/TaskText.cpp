/*
 * Splits text into numbered lines and decodes UTF-8 one code point at a time, with ICU supplying
 * the decoding and the character classes.
 */
#include "TolvanCore/tasks/TaskText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan {

std::vector<NumberedLine> numberedLines(std::string_view text) {
    std::vector<NumberedLine> lines;
    std::string current;
    int number = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR is skipped; the LF ends the line on the next round.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            lines.push_back({number++, std::move(current)});
            current.clear();
        } else {
            current += text[i];
        }
    }
    // Added unconditionally, so empty text gives one empty line.
    lines.push_back({number, std::move(current)});
    return lines;
}

bool isLetterOrNumber(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    return (U_GET_GC_MASK(code) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
}

std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t offset) {
    std::int32_t at = static_cast<std::int32_t>(offset);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at, static_cast<std::int32_t>(text.size()), c);
    // ICU reports malformed bytes as a negative value but still advances, so a walk over the text
    // cannot stall.
    if (c < 0) c = 0xFFFD;
    return {static_cast<char32_t>(c), static_cast<std::size_t>(at) - offset};
}

}  // namespace tolvan
