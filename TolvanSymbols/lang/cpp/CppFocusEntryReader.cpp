/*
 * Reads the entries of a braced list straight from the text, by recursive descent, without
 * building a tree. entry() goes down through expression() and term() to primary(), which comes
 * back to expression() for parentheses and to list() for braces. All of them move one cursor, i_,
 * and a failed read leaves it where it stopped, so a caller that wants to try again must keep the
 * old position. A plain false means a form this grammar does not take; refuse() marks text that
 * cannot be followed at all, such as an unclosed literal. skipEntry() stands apart: it finds an
 * entry's end by brackets alone.
 */
#include "TolvanSymbols/lang/cpp/CppFocusEntryReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "TolvanSymbols/lang/cpp/CppFocusTokens.h"
#include "TolvanSymbols/lang/walks/FocusBlanks.h"

namespace tolvan {
namespace {

// The words the parser reads as no name in an expression: keywords,
// alternative operators and the types it knows by name. `true`, `false`,
// `nullptr` and `this` are plain values.
bool cppFocusKeyword(std::string_view word) {
    // Byte order, as the binary search needs: "_" sorts before the small letters, and "char16_t"
    // before "char8_t". The count must match the words too: one too high leaves an empty view at
    // the end, which sorts before the others and fails the assertion below.
    static constexpr std::array<std::string_view, 113> kWords = {"_Alignas",
                                                                 "_Alignof",
                                                                 "_Atomic",
                                                                 "_Bool",
                                                                 "_Complex",
                                                                 "_Generic",
                                                                 "_Noreturn",
                                                                 "_Static_assert",
                                                                 "__attribute__",
                                                                 "__declspec",
                                                                 "alignas",
                                                                 "alignof",
                                                                 "and",
                                                                 "and_eq",
                                                                 "asm",
                                                                 "auto",
                                                                 "bitand",
                                                                 "bitor",
                                                                 "bool",
                                                                 "break",
                                                                 "case",
                                                                 "catch",
                                                                 "char",
                                                                 "char16_t",
                                                                 "char32_t",
                                                                 "char8_t",
                                                                 "class",
                                                                 "co_await",
                                                                 "co_return",
                                                                 "co_yield",
                                                                 "compl",
                                                                 "concept",
                                                                 "const",
                                                                 "const_cast",
                                                                 "consteval",
                                                                 "constexpr",
                                                                 "constinit",
                                                                 "continue",
                                                                 "decltype",
                                                                 "default",
                                                                 "defined",
                                                                 "delete",
                                                                 "do",
                                                                 "double",
                                                                 "dynamic_cast",
                                                                 "else",
                                                                 "enum",
                                                                 "explicit",
                                                                 "export",
                                                                 "extern",
                                                                 "float",
                                                                 "for",
                                                                 "friend",
                                                                 "goto",
                                                                 "if",
                                                                 "inline",
                                                                 "int",
                                                                 "int16_t",
                                                                 "int32_t",
                                                                 "int64_t",
                                                                 "int8_t",
                                                                 "intptr_t",
                                                                 "long",
                                                                 "mutable",
                                                                 "namespace",
                                                                 "new",
                                                                 "noexcept",
                                                                 "not",
                                                                 "not_eq",
                                                                 "operator",
                                                                 "or",
                                                                 "or_eq",
                                                                 "private",
                                                                 "protected",
                                                                 "ptrdiff_t",
                                                                 "public",
                                                                 "register",
                                                                 "reinterpret_cast",
                                                                 "requires",
                                                                 "restrict",
                                                                 "return",
                                                                 "short",
                                                                 "signed",
                                                                 "size_t",
                                                                 "sizeof",
                                                                 "ssize_t",
                                                                 "static",
                                                                 "static_assert",
                                                                 "static_cast",
                                                                 "struct",
                                                                 "switch",
                                                                 "template",
                                                                 "thread_local",
                                                                 "throw",
                                                                 "try",
                                                                 "typedef",
                                                                 "typeid",
                                                                 "typename",
                                                                 "uint16_t",
                                                                 "uint32_t",
                                                                 "uint64_t",
                                                                 "uint8_t",
                                                                 "uintptr_t",
                                                                 "union",
                                                                 "unsigned",
                                                                 "using",
                                                                 "virtual",
                                                                 "void",
                                                                 "volatile",
                                                                 "wchar_t",
                                                                 "while",
                                                                 "xor",
                                                                 "xor_eq"};
    static_assert(std::is_sorted(kWords.begin(), kWords.end()));
    return std::binary_search(kWords.begin(), kWords.end(), word);
}

}  // namespace

// Moves i_ to the next byte of code. After true, i_ is inside the text, so the callers may look at
// the byte there without a test for the end. The end of the text is a refusal, because an entry
// must still be followed by its "," or "}". So is a preprocessor line: a conditional there could
// choose between entries.
bool CppFocusEntryReader::blanks() {
    const std::optional<std::size_t> code = pastFocusBlanks(text_, i_);
    if (!code || *code >= text_.size()) return refuse();
    i_ = *code;
    if (text_[i_] == '#' && cppFocusLineStart(text_, i_)) return refuse();
    return true;
}

// Reads `value` or `.field = value`. On success i_ stands on the first code byte after the value,
// which is not checked here: list() is what asks for a "," or "}". A chained `.a.b = 1` fails,
// since an "=" must follow the first name.
bool CppFocusEntryReader::entry(int depth) {
    if (!blanks()) return false;
    // A "." before a digit begins a number such as `.5`, not a field's name.
    if (peek() == '.' && !cppFocusDigit(peek(1))) {
        ++i_;
        // The second look ahead keeps `==` from passing as the "=" of a field.
        if (!blanks() || !name() || !blanks() || peek() != '=' || peek(1) == '=') return false;
        ++i_;
    }
    return expression(depth);
}

// Passes over an entry whatever its grammar, and stops on the "," or "}" that ends it without
// taking it. In `f(1, 2), 3` the comma after 1 is passed because "(" is still open; the one after
// ")" ends the entry.
bool CppFocusEntryReader::skipEntry() {
    // The opening brackets not yet closed, innermost last.
    std::vector<char> open;
    for (;;) {
        if (!blanks()) return false;
        const char c = peek();
        if (open.empty() && (c == ',' || c == '}')) return true;
        if (c == '"' || c == '\'') {
            if (!literal()) return false;
            continue;
        }
        if (cppFocusWordByte(c)) {
            const std::size_t end = cppFocusWordEnd(text_, i_);
            // A raw string may hold quotes and brackets that a plain quote search would misread,
            // so it is refused. Other prefixes are passed as words, and the next turn reads the
            // quote.
            if (end < text_.size() && text_[end] == '"' && cppFocusRawPrefix(text_.substr(i_, end - i_)))
                return refuse();
            i_ = end;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ')' || c == ']' || c == '}') {
            const char wanted = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (open.empty() || open.back() != wanted) return refuse();
            open.pop_back();
        }
        ++i_;
    }
}

// Reads terms joined by binary operators, left to right. Precedence is ignored: only where the
// expression ends matters, and `a + b * c` ends at the same byte either way. It also returns true
// in front of an operator it does not know: for `a < b` it stops at "<", and the caller fails on
// finding no delimiter there. The depth test bounds the recursion on deeply nested text.
bool CppFocusEntryReader::expression(int depth) {
    if (depth > kMaxDepth || !term(depth)) return false;
    for (;;) {
        if (!blanks()) return false;
        if (!binaryOperator()) return true;
        if (!term(depth)) return false;
    }
}

// Takes one arithmetic, bitwise or shift operator and steps past it; otherwise i_ stays put.
// Doubled and assigning forms (`&&`, `++`, `|=`, `<<=`) are not taken. In `a+-b` the "+" is taken,
// as the byte after it differs, and the "-" is left for term() to read as a sign.
bool CppFocusEntryReader::binaryOperator() {
    const char c = peek();
    const char next = peek(1);
    std::size_t length = 0;
    if (c == '|' || c == '^' || c == '%' || c == '/' || c == '&' || c == '+' || c == '-')
        length = next != c && next != '=' && !(c == '-' && next == '>') ? 1 : 0;
    else if (c == '*') length = next != '=' ? 1 : 0;
    else if ((c == '<' || c == '>') && next == c && peek(2) != '=') length = 2;
    i_ += length;
    return length > 0;
}

// Reads prefix operators, one primary, then calls, subscripts and member accesses in any order, as
// in `-a.b(1)[2]`. A "{" is not among what may follow, so `Point{1, 2}` ends after `Point` and the
// list around it fails.
bool CppFocusEntryReader::term(int depth) {
    for (;;) {
        if (!blanks()) return false;
        const char c = peek();
        const char next = peek(1);
        // `--`, `++`, `-=` and `->` are no signs; they end the prefixes, and primary() then fails
        // on them.
        if ((c == '-' || c == '+') && next != c && next != '=' && next != '>') ++i_;
        else if (c == '~' || c == '*' || (c == '!' && next != '=') || (c == '&' && next != '&')) ++i_;
        else break;
    }
    if (!primary(depth)) return false;
    for (;;) {
        if (!blanks()) return false;
        const char c = peek();
        if (c == '(') {
            ++i_;
            if (!blanks()) return false;
            // An empty argument list is taken here because expression() needs at least one term.
            // For the same reason `f(1,)` fails.
            if (peek() == ')') {
                ++i_;
                continue;
            }
            for (;;) {
                if (!expression(depth + 1) || !blanks()) return false;
                if (peek() == ')') break;
                if (peek() != ',') return false;
                ++i_;
            }
            ++i_;
        } else if (c == '[') {
            ++i_;
            if (!expression(depth + 1) || !blanks() || peek() != ']') return false;
            ++i_;
        } else if (c == '.' || (c == '-' && peek(1) == '>')) {
            i_ += c == '.' ? 1 : 2;
            if (!blanks() || !name()) return false;
        } else {
            return true;
        }
    }
}

// Reads the operand itself: a parenthesized expression, a nested list, a literal, a number or a
// name. Keywords fail in name(), so a cast like `(int)x` is not read, while `true` and `nullptr`
// pass as names.
bool CppFocusEntryReader::primary(int depth) {
    if (!blanks()) return false;
    const char c = peek();
    if (c == '(') {
        ++i_;
        if (!expression(depth + 1) || !blanks() || peek() != ')') return false;
        ++i_;
        return true;
    }
    if (c == '{') return list(depth + 1);
    if (c == '"' || c == '\'') return literal();
    if (c == ':' && peek(1) == ':') {
        i_ += 2;
        return blanks() && qualifiedName();
    }
    if (!cppFocusWordByte(c)) return false;
    const std::size_t end = cppFocusWordEnd(text_, i_);
    if (cppFocusDigit(c)) {
        i_ = end;
        return true;
    }
    const std::string_view word = text_.substr(i_, end - i_);
    // A word that touches a quote must be an encoding prefix, as in `u8"x"` or `L'x'`. A macro's
    // name there is not read.
    if (end < text_.size() && (text_[end] == '"' || text_[end] == '\'')) {
        if (cppFocusRawPrefix(word)) return refuse();
        if (word != "u8" && word != "u" && word != "U" && word != "L") return false;
        i_ = end;
        return literal();
    }
    return qualifiedName();
}

// Reads a list from its "{" to past its "}". `{}` and a trailing comma, `{1, 2,}`, are taken;
// `{,}` fails, as an entry must stand before a comma. Each nested brace costs two levels: a list
// at depth 1 reads its entries at 2, and a list among them is at 3. A parenthesis costs one.
bool CppFocusEntryReader::list(int depth) {
    if (depth > kMaxDepth) return false;
    ++i_;  // the "{"
    if (!blanks()) return false;
    if (peek() == '}') {
        ++i_;
        return true;
    }
    for (;;) {
        if (!entry(depth + 1) || !blanks()) return false;
        if (peek() == ',') {
            ++i_;
            if (!blanks()) return false;
        } else if (peek() != '}') {
            return false;
        }
        if (peek() == '}') {
            ++i_;
            return true;
        }
    }
}

// Reads the literal at i_, which must stand on a quote. Strings with only blanks or comments
// between them are one literal, `"a" "b"`; a character stands alone. A suffix is not part of it,
// so `"a"sv` stops before `sv`.
bool CppFocusEntryReader::literal() {
    for (;;) {
        const char quote = peek();
        const std::optional<std::size_t> close = focusQuoteClose(text_, i_);
        if (!close) return refuse();
        i_ = *close + 1;
        if (quote == '\'') return true;
        const std::size_t from = i_;
        if (!blanks()) return false;
        if (peek() != '"') {
            // No further string: go back to just past the last quote, leaving the blanks to the
            // caller.
            i_ = from;
            return true;
        }
    }
}

// Takes one word that is neither a number nor a keyword; i_ moves only on success.
bool CppFocusEntryReader::name() {
    if (!cppFocusWordByte(peek()) || cppFocusDigit(peek())) return false;
    const std::size_t end = cppFocusWordEnd(text_, i_);
    if (cppFocusKeyword(text_.substr(i_, end - i_))) return false;
    i_ = end;
    return true;
}

// Reads `a::b::c`, with blanks allowed around each "::". A keyword after "::" fails the whole
// name, as in `a::template b`.
bool CppFocusEntryReader::qualifiedName() {
    if (!name()) return false;
    for (;;) {
        const std::size_t from = i_;
        if (!blanks()) return false;
        // A single ":" does not continue the name; i_ returns to the end of its last word.
        if (peek() != ':' || peek(1) != ':') {
            i_ = from;
            return true;
        }
        i_ += 2;
        if (!blanks() || !name()) return false;
    }
}

}  // namespace tolvan
