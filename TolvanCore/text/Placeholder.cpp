/*
 * One left-to-right scan, written once as a template, serves both UTF-16 and UTF-8 text, and the
 * public functions are thin wrappers around it. Offsets count units of whichever text was passed
 * in. The name lists come from the same matches with repeats dropped.
 */
#include "TolvanCore/text/Placeholder.h"

#include <algorithm>

namespace tolvan {

namespace {

template <class Char>
bool isNameUnit(Char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

template <class Char>
std::vector<Placeholder::Match> scanPlaceholders(std::basic_string_view<Char> text) {
    std::vector<Placeholder::Match> out;
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p + 1 < n) {
        if (text[p] != '{' || text[p + 1] != '{') {
            ++p;
            continue;
        }
        std::size_t k = p + 2;
        while (k < n && text[k] == ' ') ++k;
        const std::size_t nameStart = k;
        while (k < n && isNameUnit(text[k])) ++k;
        const std::size_t nameEnd = k;
        // Both stay at the same spot when there is no colon, so the tag is empty and the match is
        // not an identifier. A colon with nothing after it, as in "{{a:}}", ends the same way.
        std::size_t tagStart = k, tagEnd = k;
        if (k < n && text[k] == ':') {
            tagStart = ++k;
            while (k < n && isNameUnit(text[k])) ++k;
            tagEnd = k;
        }
        while (k < n && text[k] == ' ') ++k;
        const bool named = nameEnd > nameStart && !(text[nameStart] >= '0' && text[nameStart] <= '9');
        if (named && k + 1 < n && text[k] == '}' && text[k + 1] == '}') {
            Placeholder::Match match;
            // Each unit in this span passed isNameUnit, so it is ASCII and the cast to char loses
            // nothing.
            for (std::size_t i = nameStart; i < nameEnd; ++i) match.name.push_back(static_cast<char>(text[i]));
            std::string tag;
            for (std::size_t i = tagStart; i < tagEnd; ++i)
                tag.push_back(static_cast<char>(text[i] >= 'A' && text[i] <= 'Z' ? text[i] + 32 : text[i]));
            match.identifier = tag == "ident";
            // A start and a length. For "x{{a}}" p is 1 and k stops at 4, the first "}", which
            // gives start 1 and length 5.
            match.range = {static_cast<std::int64_t>(p), static_cast<std::int64_t>(k + 2 - p)};
            out.push_back(std::move(match));
            p = k + 2;
        } else {
            p += 2;
        }
    }
    return out;
}

std::vector<std::string> uniqueNames(const std::vector<Placeholder::Match>& matches) {
    std::vector<std::string> names;
    for (const auto& m : matches)
        if (std::find(names.begin(), names.end(), m.name) == names.end()) names.push_back(m.name);
    return names;
}

}  // namespace

std::vector<Placeholder::Match> Placeholder::matches(std::u16string_view text) { return scanPlaceholders(text); }
std::vector<Placeholder::Match> Placeholder::matches(std::string_view utf8Text) { return scanPlaceholders(utf8Text); }
std::vector<std::string> Placeholder::names(std::u16string_view text) { return uniqueNames(matches(text)); }
std::vector<std::string> Placeholder::names(std::string_view utf8Text) { return uniqueNames(matches(utf8Text)); }

}  // namespace tolvan
