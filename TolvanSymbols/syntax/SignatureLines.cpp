#include "TolvanSymbols/syntax/SignatureLines.h"

#include <algorithm>

namespace tolvan::SignatureLines {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The most a type parameter list is read for its closing `>`.
constexpr std::size_t kMaxListBytes = 4096;

// Whether a type parameter list opens at `at` and a parameter list follows
// its closing `>`: `<T>(`, `<K = any, V = any>(`, `<T extends Map<K, V>>(`,
// also laid over lines (`<` alone on its line, a parameter a line, then
// `>(`); an arrow inside a default (`=>`) closes nothing, nor does a `>` in
// a string or a `//` comment.
bool opensGenericSignature(std::string_view text, std::size_t at) {
    std::size_t first = at + 1;
    while (first < text.size() && (isBlank(text[first]) || text[first] == '\n' || text[first] == '\r')) ++first;
    if (first >= text.size() || !isNameByte(text[first])) return false;
    int depth = 0;
    const std::size_t end = std::min(text.size(), at + kMaxListBytes);
    for (std::size_t i = at; i < end; ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '`') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos || close >= end) return false;
            i = close;
            continue;
        }
        if (c == '/' && i + 1 < end && text[i + 1] == '/') {
            const std::size_t feed = text.find('\n', i);
            if (feed == std::string_view::npos) return false;
            i = feed;
            continue;
        }
        if (c == '<') ++depth;
        if (c == '>' && text[i - 1] != '=' && --depth == 0) return i + 1 < text.size() && text[i + 1] == '(';
    }
    return false;
}

// Where the line holding `at` starts.
std::size_t lineStartOf(std::string_view text, std::size_t at) {
    const std::size_t feed = text.rfind('\n', at == 0 ? 0 : at - 1);
    return feed == std::string_view::npos || at == 0 ? 0 : feed + 1;
}

// Whether the line starting at `start` holds only a `//` comment.
bool isCommentLine(std::string_view text, std::size_t start) {
    std::size_t i = start;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i, 2) == "//";
}

// Whether the code before `lineStart` ends with what a type can end with
// (a name, `>`, `]` or `)`), so the grammar would read on into the line;
// after an operator or an opening bracket the line continues anyway. The
// comments between them (a doc comment over the signature, a `//` line)
// end no type: the grammar reads on through them.
bool typeEndsBefore(std::string_view text, std::size_t lineStart) {
    std::size_t i = lineStart;
    for (;;) {
        while (i > 0 && (isBlank(text[i - 1]) || text[i - 1] == '\n' || text[i - 1] == '\r')) --i;
        if (i == 0) return false;
        if (i >= 2 && text.substr(i - 2, 2) == "*/") {
            const std::size_t open = text.rfind("/*", i - 2);
            if (open == std::string_view::npos) return false;
            i = open;
            continue;
        }
        if (const std::size_t start = lineStartOf(text, i); isCommentLine(text, start)) {
            i = start;
            continue;
        }
        break;
    }
    const char c = text[i - 1];
    return isNameByte(c) || c == '>' || c == ']' || c == ')';
}

}  // namespace

bool appliesTo(std::string_view packId) { return packId == "typescript" || packId == "tsx"; }

std::optional<std::string> separated(std::string_view text) {
    std::optional<std::string> out;
    for (std::size_t start = text.find('\n'); start != std::string_view::npos; start = text.find('\n', start)) {
        ++start;
        std::size_t at = start;
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at == start || at >= text.size() || text[at] != '<') continue;
        if (!opensGenericSignature(text, at) || !typeEndsBefore(text, start)) continue;
        if (!out) out.emplace(text);
        (*out)[start] = ';';
    }
    return out;
}

}  // namespace tolvan::SignatureLines
