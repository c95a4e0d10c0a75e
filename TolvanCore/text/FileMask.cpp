/*
 * Parses a mask into inclusion and exclusion patterns and tests paths against them. Each pattern's
 * slashes decide whether it is held against a folder, the whole path or just the file name, and
 * all three end in the same wildcard matcher.
 */
#include "TolvanCore/text/FileMask.h"

#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Trims the tab and the Unicode space separators, not line ends.
std::string_view trimmed(std::string_view text) {
    // The blank test works on UTF-16 units, but the result must be a view into the caller's bytes,
    // hence the conversion back to count bytes.
    const std::u16string units = utf16FromUtf8(text);
    std::size_t begin = 0;
    std::size_t end = units.size();
    const auto blank = [](char16_t c) { return isBlank(c); };
    while (begin < end && blank(units[begin])) ++begin;
    while (end > begin && blank(units[end - 1])) --end;
    // Map back to byte offsets: the trimmed characters are all in the BMP and
    // their UTF-8 lengths are known.
    std::size_t byteBegin = utf8FromUtf16(std::u16string_view(units).substr(0, begin)).size();
    std::size_t byteEnd = byteBegin + utf8FromUtf16(std::u16string_view(units).substr(begin, end - begin)).size();
    return text.substr(byteBegin, byteEnd - byteBegin);
}

std::string lowered(std::string_view text) { return utf8FromUtf16(lowercased(utf16FromUtf8(text))); }

}  // namespace

// For example, "*.cpp, !build/,," includes "*.cpp" and excludes "build/".
FileMask FileMask::parse(std::string_view mask) {
    FileMask result;
    std::size_t start = 0;
    while (start <= mask.size()) {
        const std::size_t comma = mask.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? mask.size() : comma;
        std::string_view piece = trimmed(mask.substr(start, end - start));
        if (!piece.empty()) {
            if (piece.front() == '!') {
                // Trimmed again so that "! build/" works; a lone "!" adds nothing.
                piece = trimmed(piece.substr(1));
                if (!piece.empty()) result.exclude.emplace_back(piece);
            } else {
                result.include.emplace_back(piece);
            }
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result;
}

bool FileMask::allows(std::string_view path) const {
    for (const auto& pattern : exclude)
        if (patternMatches(pattern, path)) return false;
    if (include.empty()) return true;
    for (const auto& pattern : include)
        if (patternMatches(pattern, path)) return true;
    return false;
}

bool FileMask::patternMatches(std::string_view pattern, std::string_view path) {
    if (pattern.ends_with('/')) {
        const std::string name(pattern.substr(0, pattern.size() - 1));
        return wildcardMatches(name + "/*", path) || wildcardMatches("*/" + name + "/*", path);
    }
    if (pattern.find('/') != std::string_view::npos) return wildcardMatches(pattern, path);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A path ending in a slash has no file name, so the whole path is compared instead.
    return wildcardMatches(pattern, name.empty() ? path : name);
}

bool FileMask::wildcardMatches(std::string_view rawPattern, std::string_view rawSubject) {
    const std::string pattern = lowered(rawPattern);
    const std::string subject = lowered(rawSubject);
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starP = std::string::npos;  // backtrack point: the last "*" seen
    std::size_t starS = 0;
    while (s < subject.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == subject[s]) {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starS = s;
        } else if (starP != std::string::npos) {
            // On a mismatch the last star takes one more byte and matching resumes after it. "*.h"
            // on "a.h.h" first stops at the second dot, then retries until the final ".h" fits.
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tolvan
