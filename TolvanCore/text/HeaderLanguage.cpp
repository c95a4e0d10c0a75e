/*
 * Looks for an extern "C" anywhere, then for lines that open with a C++ keyword followed by what a
 * declaration needs. One template does the work for UTF-8 and UTF-16, and the first hit settles
 * it.
 */
#include "TolvanCore/text/HeaderLanguage.h"

#include <array>

namespace tolvan {
namespace {

template <class Char>
bool isWordUnit(Char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `word` at `at` starts a line (after blanks) and ends there as a word.
template <class Char>
bool startsLine(std::basic_string_view<Char> text, std::size_t at, std::size_t length) {
    std::size_t before = at;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
    // Only blanks may stand before the word on its line: an indented "class Foo" counts, while
    // "enum class Foo" and "// class Foo" do not.
    if (before > 0 && text[before - 1] != '\n') return false;
    const std::size_t after = at + length;
    // Rejects longer words such as "classes", and a word that ends the text, since nothing follows
    // to declare.
    return after < text.size() && !isWordUnit(text[after]);
}

// The first non-blank unit after `from`, or 0 at the end.
template <class Char>
Char nextUnit(std::basic_string_view<Char> text, std::size_t from) {
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    return from < text.size() ? text[from] : Char(0);
}

// The view points into the caller's buffer, so it lasts only until the next call fills that buffer
// again. A word may have at most 16 characters; the longest used here has 10.
template <class Char>
std::basic_string_view<Char> widened(std::string_view ascii, std::array<Char, 16>& buffer) {
    for (std::size_t i = 0; i < ascii.size(); ++i) buffer[i] = static_cast<Char>(ascii[i]);
    return std::basic_string_view<Char>(buffer.data(), ascii.size());
}

template <class Char>
bool isCpp(std::basic_string_view<Char> text) {
    std::array<Char, 16> buffer{};
    if (text.find(widened<Char>("extern \"C\"", buffer)) != std::basic_string_view<Char>::npos) return true;
    for (const std::string_view word :
         {std::string_view("class"), std::string_view("namespace"), std::string_view("template")}) {
        const std::basic_string_view<Char> w = widened<Char>(word, buffer);
        // A rejected hit does not end the search; it resumes one unit further on, as a later line
        // may still declare something.
        for (std::size_t at = text.find(w); at != std::basic_string_view<Char>::npos; at = text.find(w, at + 1)) {
            if (!startsLine(text, at, w.size())) continue;
            const Char next = nextUnit(text, at + w.size());
            // `class Name`, `namespace name {` or `namespace {`, `template <`.
            if (word == "template"    ? next == '<'
                : word == "namespace" ? next == '{' || isWordUnit(next)
                                      : isWordUnit(next))
                return true;
        }
    }
    return false;
}

}  // namespace

bool headerTextIsCpp(std::string_view text) { return isCpp(text); }
bool headerTextIsCpp(std::u16string_view text) { return isCpp(text); }

}  // namespace tolvan
