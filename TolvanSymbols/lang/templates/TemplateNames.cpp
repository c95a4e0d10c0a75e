/*
 * Splits names and paths into parts and joins them again in another form. One splitter that drops
 * empty parts serves them all: case conversion uses it on hyphens and underscores, word splitting
 * on dots and slashes too, and path work on slashes alone. Case is judged by Unicode code point
 * through ICU, so accented letters split and capitalise like ASCII ones. A component's name comes
 * from the words of its folders and its file, less the overlap where the two meet.
 */
#include "TolvanSymbols/lang/templates/TemplateNames.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan::TemplateNames {
namespace {

// The text's characters, one code point each, as UTF-8 pieces.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c;
        // U8_NEXT moves i past one code point, or past the bad bytes of an ill-formed sequence.
        // The piece is cut from the source bytes, not rebuilt from c, so joining the pieces gives
        // back the same text even when it is not valid UTF-8.
        U8_NEXT(text.data(), i, length, c);
        out.emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

UChar32 codePoint(const std::string& character) {
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), i, static_cast<std::int32_t>(character.size()), c);
    return c;
}

bool isUpper(const std::string& character) { return u_isUUppercase(codePoint(character)); }
bool isLower(const std::string& character) { return u_isULowercase(codePoint(character)); }

std::string upperFirst(std::string_view text) {
    const std::vector<std::string> chars = characters(text);
    if (chars.empty()) return "";
    std::string out;
    // Full case mapping may return more than one character: "ß" becomes "SS".
    icu::UnicodeString::fromUTF8(chars.front()).toUpper().toUTF8String(out);
    for (std::size_t i = 1; i < chars.size(); ++i) out += chars[i];
    return out;
}

}  // namespace

// The results are views into `text`, so the caller must keep it alive. Runs of separators and
// those at either end give nothing: "a--b-" yields "a" and "b".
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start) found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

std::string pascalCase(std::string_view text) {
    std::string out;
    for (std::string_view piece : pieces(text, "-_")) out += upperFirst(piece);
    return out;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> finished;
    for (std::string_view piece : pieces(text, "-_./")) {
        const std::vector<std::string> chars = characters(piece);
        std::vector<std::string> word;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (isUpper(chars[i]) && !word.empty()) {
                const bool lastUpper = isUpper(word.back());
                // A capital starts a word after a character that is not a capital, or when a
                // lowercase letter follows it, so a run of capitals stays whole: "userCard" gives
                // "User" and "Card", "HTMLParser" gives "HTML" and "Parser".
                const bool nextLower = i + 1 < chars.size() && isLower(chars[i + 1]);
                if (!lastUpper || nextLower) {
                    std::string joined;
                    for (const std::string& c : word) joined += c;
                    finished.push_back(std::move(joined));
                    word.clear();
                }
            }
            word.push_back(chars[i]);
        }
        if (!word.empty()) {
            std::string joined;
            for (const std::string& c : word) joined += c;
            finished.push_back(std::move(joined));
        }
    }
    for (std::string& w : finished) w = upperFirst(w);
    return finished;
}

std::string kebabCase(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += '-';
        out += lowercased(w);
    }
    return out;
}

std::optional<std::string> componentName(std::string_view path, std::string_view folder, std::string_view ext) {
    const std::vector<std::string_view> parts = pieces(path, "/");
    if (parts.empty() || parts.back() == folder) return std::nullopt;
    std::optional<std::size_t> k;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i] == folder) k = i;
    if (!k) return std::nullopt;
    const std::string_view file = parts.back();
    const std::string suffix = "." + std::string(ext);
    if (!lowercased(file).ends_with(lowercased(suffix))) return std::nullopt;
    const std::string_view base = file.substr(0, file.size() - suffix.size());
    std::vector<std::string> d;
    for (std::size_t i = *k + 1; i + 1 < parts.size(); ++i)
        for (std::string& w : words(parts[i])) d.push_back(std::move(w));
    const std::vector<std::string> f = base == "index" ? std::vector<std::string>{} : words(base);
    // Tries the longest overlap first. For folder words Base, User, Card and file words User,
    // Card, List, all three don't match, but the last two folder words equal the first two file
    // words, so the folders shrink to Base and the name is BaseUserCardList.
    for (std::size_t n = std::min(d.size(), f.size()); n >= 1; --n) {
        bool same = true;
        for (std::size_t j = 0; j < n && same; ++j) same = lowercased(d[d.size() - n + j]) == lowercased(f[j]);
        if (same) {
            d.resize(d.size() - n);
            break;
        }
    }
    std::string name;
    for (const std::string& w : d) name += w;
    for (const std::string& w : f) name += w;
    // An index file directly in the folder leaves no words, so it has no name.
    if (name.empty()) return std::nullopt;
    return name;
}

std::string normalizedPath(std::string_view path) {
    std::vector<std::string_view> kept;
    for (std::string_view part : pieces(path, "/")) {
        if (part == ".") continue;
        if (part == "..") {
            // A ".." removes the part before it, unless nothing is left or that part is itself a
            // kept "..": "a/../../b" becomes "../b".
            if (kept.empty() || kept.back() == "..") kept.push_back(part);
            else kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string out;
    for (std::string_view part : kept) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

}  // namespace tolvan::TemplateNames
