/*
 * Cuts UTF-8 text by decoding it in place: the views returned point into the caller's buffer and
 * must not outlive it. Trimming and line splitting step through code points with two small
 * decoding helpers. Counting and cutting grapheme clusters share one boundary walk, driven by a
 * per-thread ICU iterator, or by code points when there is none. All positions are byte offsets,
 * so they go straight into substr.
 */
#include "TolvanCore/text/TextCuts.h"

#include <cstdint>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace tolvan::TextCuts {
namespace {

// `next` is the byte index just past the character: for "é" (C3 A9) at index 0 it is 2.
struct Decoded {
    char32_t c;
    std::size_t next;
};

// Invalid bytes decode as U+FFFD one byte at a time, so walking never stalls.
Decoded decodeAt(std::string_view text, std::size_t i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t pos = static_cast<std::int32_t>(i);
    UChar32 c;
    // U8_NEXT reads the byte at `pos` without a bounds check, so `i` must be below text.size(). It
    // sets `c` negative for an ill-formed sequence.
    U8_NEXT(bytes, pos, static_cast<std::int32_t>(text.size()), c);
    return {c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c), static_cast<std::size_t>(pos)};
}

// Start of the character that ends at `end`.
std::size_t previousStart(std::string_view text, std::size_t end) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t pos = static_cast<std::int32_t>(end);
    UChar32 c;
    // U8_PREV steps back before it reads, so `end` must be above 0; trim ensures this by looping
    // while end > begin.
    U8_PREV(bytes, 0, pos, c);
    (void)c;
    return static_cast<std::size_t>(pos);
}

// A character break iterator is costly to create; each thread keeps one.
icu::BreakIterator* characterBreaks() {
    // The lambda runs once per thread; after a failed creation the null stays, and that thread
    // keeps to the code point fallback.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    return iterator.get();
}

// Walks cluster boundaries; `visit(boundary)` returns false to stop.
template <class Visit>
void forEachBoundary(std::string_view text, Visit visit) {
    icu::BreakIterator* it = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = it ? utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status) : nullptr;
    if (!ut || U_FAILURE(status)) {
        // No ICU data: fall back to code points, which is still never wrong by much.
        for (std::size_t i = 0; i < text.size();) {
            i = decodeAt(text, i).next;
            if (!visit(i)) break;
        }
        if (ut) utext_close(ut);
        return;
    }
    it->setText(ut, status);
    // Boundaries of a UTF-8 UText are byte offsets. Offset 0 is not reported but the end is: "ab"
    // visits 1 and 2, an empty text nothing.
    for (std::int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
        if (!visit(static_cast<std::size_t>(b))) break;
    // Detach the text before closing it.
    it->setText(icu::UnicodeString());
    utext_close(ut);
}

}  // namespace

bool isBlank(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

bool isWhiteSpaceOrLineEnd(char32_t c) {
    // These controls have category Cc, so the Z mask below would miss them; U+2028 and U+2029 are
    // covered by the mask.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

bool isLineEnd(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::string_view trim(std::string_view text, bool (*trimmed)(char32_t)) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decodeAt(text, begin);
        if (!trimmed(d.c)) break;
        begin = d.next;
    }
    std::size_t end = text.size();
    // Stopping at `begin` lets a text made up of trimmed characters alone come out empty.
    while (end > begin) {
        const std::size_t start = previousStart(text, end);
        if (!trimmed(decodeAt(text, start).c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        if (!isLineEnd(d.c)) {
            i = d.next;
            continue;
        }
        lines.push_back(text.substr(lineStart, i - lineStart));
        i = d.next;
        // For "a\r\nb" the CR at 1 ends "a", and skipping the LF at 2 starts the next piece at 3
        // instead of adding an empty one.
        if (d.c == U'\r' && i < text.size() && text[i] == '\n') ++i;
        lineStart = i;
    }
    lines.push_back(text.substr(lineStart));
    return lines;
}

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    forEachBoundary(text, [&count](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string_view firstGraphemes(std::string_view text, std::size_t count) {
    // The visitor counts before it compares, so a count of 0 would otherwise let the first cluster
    // through.
    if (count == 0) return text.substr(0, 0);
    std::size_t seen = 0;
    // Stays the whole length when the text has fewer than `count` clusters.
    std::size_t end = text.size();
    forEachBoundary(text, [&](std::size_t boundary) {
        if (++seen < count) return true;
        end = boundary;
        return false;
    });
    return text.substr(0, end);
}

}  // namespace tolvan::TextCuts
