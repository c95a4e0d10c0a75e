/*
 * Cuts, counts, trims and classifies UTF-8 text. The pieces handed out are views into the caller's
 * bytes, so they live only as long as those bytes do. Two walkers carry the work: one decodes code
 * point by code point for trimming and line splitting, the other asks a per-thread ICU iterator
 * for cluster boundaries and passes them to a callback that collects, counts or stops. The
 * character tests double as the trimming rules.
 */
#include "TolvanCore/text/UnicodeText.h"

#include <cstdint>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace tolvan {
namespace {

// Decodes the code point at `i` and moves `i` past it. Invalid bytes decode
// as U+FFFD one byte at a time, so walking never stalls.
char32_t next(std::string_view text, std::size_t& i) {
    // `i` must be below the text's size on entry: U8_NEXT reads a byte before it compares the
    // position with the length.
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto at = static_cast<std::int32_t>(i);
    UChar32 c = 0;
    U8_NEXT(s, at, length, c);
    i = static_cast<std::size_t>(at);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Both passes run forward, as decoding does. The first moves `begin` over leading trimmable
// characters; the second sets `end` behind each kept one, so whatever follows the last kept
// character falls away. Trimming blanks from "  a b " gives begin 2, then end 3 and end 5: "a b".
// If everything is trimmable, `begin` reaches the size and the view is empty.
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

// A character break iterator is costly to create; each thread keeps one.
icu::BreakIterator* characterBreaks() {
    // The initialiser runs once per thread, and a failure is kept as null, so that thread stays on
    // the code point fallback.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    return iterator.get();
}

// Walks the cluster boundaries after the start of the text, in order;
// `visit(boundary)` returns false to stop.
template <class Visit>
void forEachBoundary(std::string_view text, Visit visit) {
    if (text.empty()) return;
    icu::BreakIterator* it = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = it ? utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status) : nullptr;
    if (!ut || U_FAILURE(status)) {
        // Without ICU data every code point is its own character.
        for (std::size_t i = 0; i < text.size();) {
            next(text, i);
            if (!visit(i)) break;
        }
        if (ut) utext_close(ut);
        return;
    }
    it->setText(ut, status);
    // Over a UTF-8 UText the boundaries are byte offsets, so they index `text` directly. The last
    // one is the text's size, which closes the final cluster.
    for (std::int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
        if (!visit(static_cast<std::size_t>(b))) break;
    // Detach the text before closing it: the iterator outlives this call.
    it->setText(icu::UnicodeString());
    utext_close(ut);
}

}  // namespace

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    forEachBoundary(text, [&](std::size_t end) {
        out.push_back(text.substr(start, end - start));
        start = end;
        return true;
    });
    return out;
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
    // Zero needs its own answer: the visitor counts before it compares and would let one cluster
    // through.
    if (count == 0) return text.substr(0, 0);
    std::size_t seen = 0;
    // Starting at the full size returns a text with fewer than `count` clusters whole.
    std::size_t end = text.size();
    forEachBoundary(text, [&](std::size_t boundary) {
        if (++seen < count) return true;
        end = boundary;
        return false;
    });
    return text.substr(0, end);
}

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Stays 0 when even the first cluster is too long, which gives an empty prefix. "aé" with a
    // limit of 2 has boundaries 1 and 3, so the result is "a".
    std::size_t end = 0;
    forEachBoundary(text, [&](std::size_t boundary) {
        if (boundary > maxBytes) return false;
        end = boundary;
        return true;
    });
    return text.substr(0, end);
}

char32_t firstCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t i = 0;
    return next(text, i);
}

bool isBlank(char32_t c) {
    if (c < 128) return c == U' ' || c == U'\t';
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isSpaceOrLineEnd(char32_t c) {
    if (c < 128) return c == U' ' || (c >= 0x0A && c <= 0x0D);
    // NEL is a control character by category, so the Z mask below would miss it.
    if (c == 0x85) return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

bool isWhitespaceOrLineEnd(char32_t c) { return c == U'\t' || isSpaceOrLineEnd(c); }

bool isLineEnd(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::string_view trimBlanks(std::string_view text) { return trimWith(text, isBlank); }

std::string_view trimSpacesAndLineEnds(std::string_view text) { return trimWith(text, isSpaceOrLineEnd); }

std::string_view trimWhitespaceAndLineEnds(std::string_view text) { return trimWith(text, isWhitespaceOrLineEnd); }

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t c = next(text, i);
        if (!isLineEnd(c)) continue;
        out.push_back(text.substr(pieceStart, at - pieceStart));
        // Swallows the LF of a CR LF; otherwise "a\r\nb" would gain an empty piece between "a" and
        // "b".
        if (c == U'\r' && i < text.size() && text[i] == '\n') ++i;
        pieceStart = i;
    }
    // Runs unconditionally, so an empty text gives one empty piece.
    out.push_back(text.substr(pieceStart));
    return out;
}

}  // namespace tolvan
