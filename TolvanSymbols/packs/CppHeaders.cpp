#include "TolvanSymbols/packs/CppHeaders.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "TolvanCore/text/HeaderLanguage.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"

namespace tolvan::CppHeaders {
namespace {

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

bool isAmbiguousHeader(std::string_view path) {
    const std::string extension = LanguagePacks::extensionOf(path);
    return extension == "h" || extension == "H";
}

bool isCppSourcePath(std::string_view path) {
    static constexpr std::array<std::string_view, 9> kExtensions = {"cpp", "cc",  "cxx", "c++", "hpp",
                                                                    "hh",  "hxx", "ipp", "tpp"};
    const std::string extension = LanguagePacks::extensionOf(path);
    for (std::string_view known : kExtensions)
        if (extension == known) return true;
    return false;
}

bool textIsCpp(std::string_view text) { return headerTextIsCpp(text); }

bool isCapitalsWord(std::string_view word) {
    return word.size() >= 4 && word.find('_') != std::string_view::npos &&
           std::isupper(static_cast<unsigned char>(word.front())) != 0 &&
           std::all_of(word.begin(), word.end(), [](char c) {
               return std::isupper(static_cast<unsigned char>(c)) != 0 ||
                      std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '_';
           });
}

// Whether the word at `at` is a declared name that ends its declarator:
// `PI_UINT32 count;`, `struct SECURITY_HDR hdr;`, `typedef OLD_REC NEW_REC;`.
// A capitals word before it is then the declaration's type, not an
// annotation; blanked, the declaration would lose its name. With
// `bitField`, a `:` ends it too (`FLAG_T ready : 1;`). A name that is
// itself `__attribute__` follows the declared name (`typedef long
// LARGE_INTEGER __attribute__ ((mode (DI)));`).
bool endsDeclarator(std::string_view text, std::size_t at, std::size_t end, bool bitField) {
    const std::size_t from = at;
    while (at < end && isWordByte(text[at])) ++at;
    if (text.substr(from, at - from).starts_with("__attribute")) return true;
    while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at == end) return false;
    const char c = text[at];
    return c == ';' || c == ',' || c == '[' || c == '=' || c == ')' ||
           (bitField && c == ':' && (at + 1 == end || text[at + 1] != ':'));
}

// In the rest of a declaration's line from `at`, an annotation word that
// follows a type (a name, `>`, `*` or `&`) and comes before the declared name.
void blankAfterType(std::string_view text, std::string& out, std::size_t at, std::size_t end) {
    static constexpr std::array<std::string_view, 12> kNoType = {"const",  "volatile", "unsigned", "signed",
                                                                 "struct", "class",    "enum",     "typename",
                                                                 "return", "new",      "case",     "using"};
    std::string_view previous;
    char previousByte = '\0';
    for (std::size_t i = at; i < end;) {
        const char c = text[i];
        if (c == '(' || c == ';' || c == '=' || c == '{' || c == '"' || c == '/') return;  // past the name
        if (!isWordByte(c)) {
            if (c != ' ' && c != '\t') {
                previousByte = c;
                previous = {};
            }
            ++i;
            continue;
        }
        std::size_t wordEnd = i;
        while (wordEnd < end && isWordByte(text[wordEnd])) ++wordEnd;
        const std::string_view word = text.substr(i, wordEnd - i);
        std::size_t next = wordEnd;
        while (next < end && (text[next] == ' ' || text[next] == '\t')) ++next;
        const bool afterType =
            (!previous.empty() && std::find(kNoType.begin(), kNoType.end(), previous) == kNoType.end()) ||
            previousByte == '>' || previousByte == '*' || previousByte == '&';
        if (isCapitalsWord(word) && afterType && next > wordEnd && next < end && isWordByte(text[next]) &&
            !endsDeclarator(text, next, end, false)) {
            if (out.empty()) out.assign(text);
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(wordEnd),
                      ' ');
            return;
        }
        previous = word;
        previousByte = '\0';
        i = wordEnd;
    }
}

// The end of an annotation macro called at a line's start, `at` being the
// open parenthesis after its word: just past the closing one when the
// declaration it annotates follows, on the same line (`LIB_DEPRECATED("…")
// void f();`) or on the next one; npos for a call that is a statement or
// whose arguments run on (`MY_MACRO(x);`, `TEST_CASE(a, b) {`, `LOG(x)` with
// `<< …` below).
std::size_t annotationCallEnd(std::string_view text, std::size_t at, std::size_t end) {
    int depth = 0;
    char quote = '\0';
    std::size_t close = std::string_view::npos;
    for (std::size_t i = at; i < end && close == std::string_view::npos; ++i) {
        const char c = text[i];
        if (quote != '\0') {
            if (c == '\\') ++i;
            else if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            close = i + 1;
        }
    }
    if (close == std::string_view::npos) return close;
    std::size_t next = close;
    while (next < end && (text[next] == ' ' || text[next] == '\t')) ++next;
    if (next < end && !text.substr(next, end - next).starts_with("//"))
        return isWordByte(text[next]) ? close : std::string_view::npos;
    // Alone on its line: the next line that holds anything must open a
    // declaration with a word, never a brace, an operator or a directive.
    for (std::size_t line = end + 1; line < text.size();) {
        std::size_t lineEnd = text.find('\n', line);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::size_t first = line;
        while (first < lineEnd && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r')) ++first;
        if (first < lineEnd) return isWordByte(text[first]) || text[first] == '~' ? close : std::string_view::npos;
        line = lineEnd + 1;
    }
    return std::string_view::npos;
}

// Whether the next line that holds anything after `end` closes a brace or
// goes on with a comma: what stands before it is then a last enumerator.
bool nextLineCloses(std::string_view text, std::size_t end) {
    for (std::size_t line = end + 1; line < text.size();) {
        std::size_t lineEnd = text.find('\n', line);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::size_t first = line;
        while (first < lineEnd && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r')) ++first;
        if (first < lineEnd) return text[first] == '}' || text[first] == ',' || text[first] == ')';
        line = lineEnd + 1;
    }
    return false;
}

std::string withoutAnnotations(std::string_view text) { return withoutAnnotations(text, {}); }

std::string withoutAnnotations(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& unread) {
    static constexpr std::array<std::string_view, 10> kBefore = {
        "class", "struct", "union", "static", "inline", "extern", "virtual", "friend", "explicit", "constexpr"};
    std::string out;
    std::size_t line = 0;
    bool directive = false;  // the line goes on a directive the lines before began
    char before = ';';       // the last byte of code on the lines before: a statement ended at the start
    std::size_t skip = 0;    // the first range of `unread` that does not end before the line
    while (line < text.size()) {
        std::size_t end = text.find('\n', line);
        if (end == std::string_view::npos) end = text.size();
        std::size_t at = line;
        while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
        const std::size_t opens = at;
        // Preprocessor lines define the macros: they stay as written, and
        // so do the lines a backslash joins to them.
        std::size_t last = end;
        while (last > line && (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\r')) --last;
        const bool continues = last > line && text[last - 1] == '\\';
        if (directive || (at < end && text[at] == '#')) {
            directive = continues;
            before = ';';
            line = end + 1;
            continue;
        }
        if (at == last || text.substr(at, last - at).starts_with("//") ||
            text.substr(at, last - at).starts_with("/*") || text[at] == '*') {
            line = end + 1;  // a blank or comment line: the code before it still ends as it did
            continue;
        }
        // A macro alone on its line between statements, such as one that
        // opens or closes a namespace (`LIB_NS_BEGIN`): never a last
        // enumerator or an operand, which a comma or an operator precedes.
        std::size_t wordEnd = at;
        while (wordEnd < end && isWordByte(text[wordEnd])) ++wordEnd;
        if (wordEnd == last && isCapitalsWord(text.substr(at, wordEnd - at)) &&
            (before == ';' || before == '{' || before == '}') && !nextLineCloses(text, end)) {
            if (out.empty()) out.assign(text);
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(wordEnd),
                      ' ');
            line = end + 1;
            continue;
        }
        before = text[last - 1];
        // A line no reader sees needs only what it leaves to the lines after.
        while (skip < unread.size() && unread[skip].second < end) ++skip;
        if (skip < unread.size() && unread[skip].first <= line) {
            line = end + 1;
            continue;
        }
        while (at < end && text[at] != '#') {
            std::size_t wordEnd = at;
            while (wordEnd < end && isWordByte(text[wordEnd])) ++wordEnd;
            if (wordEnd == at) break;
            const std::string_view word = text.substr(at, wordEnd - at);
            if (at == opens && wordEnd < end && text[wordEnd] == '(' && isCapitalsWord(word)) {
                const std::size_t callEnd = annotationCallEnd(text, wordEnd, end);
                if (callEnd != std::string_view::npos) {
                    if (out.empty()) out.assign(text);
                    std::fill(out.begin() + static_cast<std::ptrdiff_t>(at),
                              out.begin() + static_cast<std::ptrdiff_t>(callEnd), ' ');
                    at = callEnd;
                    while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
                    continue;
                }
            }
            std::size_t next = wordEnd;
            while (next < end && (text[next] == ' ' || text[next] == '\t')) ++next;
            const bool followedByName = next > wordEnd && next < end && (isWordByte(text[next]) || text[next] == '~');
            if (isCapitalsWord(word) && followedByName && !endsDeclarator(text, next, end, at == opens)) {
                if (out.empty()) out.assign(text);
                std::fill(out.begin() + static_cast<std::ptrdiff_t>(at),
                          out.begin() + static_cast<std::ptrdiff_t>(wordEnd), ' ');
                at = next;
                continue;
            }
            if (std::find(kBefore.begin(), kBefore.end(), word) == kBefore.end() || next == wordEnd) {
                // `std::string SPDLOG_INLINE getenv(...)`: between a return
                // type and the name, where no second type can stand.
                blankAfterType(text, out, at, end);
                break;
            }
            at = next;
        }
        line = end + 1;
    }
    return out.empty() ? std::string(text) : out;
}

const LanguagePack* reading(const LanguagePack* byExtension, std::string_view path, std::string_view text,
                            bool rootHoldsCpp) {
    if (!isAmbiguousHeader(path)) return byExtension;
    const bool cExists = byExtension != nullptr && byExtension->isAvailable();
    if (cExists && !rootHoldsCpp && !textIsCpp(text)) return byExtension;
    const LanguagePack* cpp = LanguagePacks::pack("cpp");
    return cpp != nullptr && cpp->isAvailable() ? cpp : byExtension;
}

bool extensionsHoldCpp(const std::map<std::string, std::int64_t>& counts) {
    return std::any_of(counts.begin(), counts.end(),
                       [](const auto& e) { return e.second > 0 && isCppSourcePath("x." + e.first); });
}

}  // namespace tolvan::CppHeaders
