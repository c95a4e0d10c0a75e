#include "TolvanCore/text/UnicodeText.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace tolvan {
namespace {

// Decodes the code point at `i` and moves `i` past it.
char32_t next(std::string_view text, std::size_t& i) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto at = static_cast<std::int32_t>(i);
    UChar32 c = 0;
    U8_NEXT(s, at, length, c);
    i = static_cast<std::size_t>(at);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

template <class Pred>
std::string_view trimWith(std::string_view text, Pred trimmable) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t i = begin;
        if (!trimmable(next(text, i))) break;
        begin = i;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        if (!trimmable(next(text, i))) end = i;
    }
    return text.substr(begin, end - begin);
}

bool isLineEnd(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> out;
    if (text.empty()) return out;
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        utext_close(ut);
        // Without ICU data every code point is its own character.
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = i;
            next(text, i);
            out.push_back(text.substr(start, i - start));
        }
        return out;
    }
    it->setText(ut, status);
    std::int32_t start = it->first();
    for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    it.reset();
    utext_close(ut);
    return out;
}

char32_t firstCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t i = 0;
    return next(text, i);
}

bool isBlank(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

bool isWhitespaceOrLineEnd(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimBlanks(std::string_view text) { return trimWith(text, isBlank); }

std::string_view trimWhitespaceAndLineEnds(std::string_view text) { return trimWith(text, isWhitespaceOrLineEnd); }

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t c = next(text, i);
        if (!isLineEnd(c)) continue;
        out.push_back(text.substr(pieceStart, at - pieceStart));
        if (c == U'\r' && i < text.size() && text[i] == '\n') ++i;
        pieceStart = i;
    }
    out.push_back(text.substr(pieceStart));
    return out;
}

}  // namespace tolvan
