#include "TolvanSymbols/lang/cpp/CppFocusInsides.h"

#include <algorithm>
#include <array>
#include <optional>

#include "TolvanSymbols/lang/cpp/CppFocusTokens.h"
#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Deeper expressions or lists than this are not read as plain entries.
constexpr int kMaxEntryDepth = 32;

// The words the parser reads as no name in an expression: keywords,
// alternative operators and the types it knows by name. `true`, `false`,
// `nullptr` and `this` are plain values.
bool cppFocusKeyword(std::string_view word) {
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

// Reads a list's entries token by token, telling a plain one from the rest.
class CppFocusEntryReader {
public:
    CppFocusEntryReader(std::string_view text, std::size_t at) : text_(text), i_(at) {}

    std::size_t at() const { return i_; }
    void moveTo(std::size_t at) { i_ = at; }
    // A preprocessor line, a raw string or an unclosed literal stood in the
    // way: the list is not read at all.
    bool refused() const { return refused_; }
    char peek(std::size_t ahead = 0) const { return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0'; }

    // Past the blanks and comments at the reading place.
    bool blanks() {
        const std::optional<std::size_t> code = pastFocusBlanks(text_, i_);
        if (!code || *code >= text_.size()) return refuse();
        i_ = *code;
        if (text_[i_] == '#' && cppFocusLineStart(text_, i_)) return refuse();
        return true;
    }

    // An entry: an expression, with a `.name =` designator before it.
    bool entry(int depth) {
        if (!blanks()) return false;
        if (peek() == '.' && !cppFocusDigit(peek(1))) {
            ++i_;
            if (!blanks() || !name() || !blanks() || peek() != '=' || peek(1) == '=') return false;
            ++i_;
        }
        return expression(depth);
    }

    // To the "," or "}" that ends the entry at the reading place, its
    // brackets balanced.
    bool skipEntry() {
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

private:
    bool refuse() {
        refused_ = true;
        return false;
    }

    bool expression(int depth) {
        if (depth > kMaxEntryDepth || !term(depth)) return false;
        for (;;) {
            if (!blanks()) return false;
            if (!binaryOperator()) return true;
            if (!term(depth)) return false;
        }
    }

    // `|`, `^`, `%`, `/`, `+`, `-`, `*`, `&`, `<<` and `>>`; never one that
    // assigns, a logical one, `<` or `>` (a template's brackets) or `->`.
    bool binaryOperator() {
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

    bool term(int depth) {
        for (;;) {
            if (!blanks()) return false;
            const char c = peek();
            const char next = peek(1);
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

    bool primary(int depth) {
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
        if (end < text_.size() && (text_[end] == '"' || text_[end] == '\'')) {
            if (cppFocusRawPrefix(word)) return refuse();
            if (word != "u8" && word != "u" && word != "U" && word != "L") return false;
            i_ = end;
            return literal();
        }
        return qualifiedName();
    }

    bool list(int depth) {
        if (depth > kMaxEntryDepth) return false;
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

    // A string, with the strings right after it that it is joined to, or a
    // character.
    bool literal() {
        for (;;) {
            const char quote = peek();
            const std::optional<std::size_t> close = focusQuoteClose(text_, i_);
            if (!close) return refuse();
            i_ = *close + 1;
            if (quote == '\'') return true;
            const std::size_t from = i_;
            if (!blanks()) return false;
            if (peek() != '"') {
                i_ = from;
                return true;
            }
        }
    }

    // A word that is no keyword.
    bool name() {
        if (!cppFocusWordByte(peek()) || cppFocusDigit(peek())) return false;
        const std::size_t end = cppFocusWordEnd(text_, i_);
        if (cppFocusKeyword(text_.substr(i_, end - i_))) return false;
        i_ = end;
        return true;
    }

    bool qualifiedName() {
        if (!name()) return false;
        for (;;) {
            const std::size_t from = i_;
            if (!blanks()) return false;
            if (peek() != ':' || peek(1) != ':') {
                i_ = from;
                return true;
            }
            i_ += 2;
            if (!blanks() || !name()) return false;
        }
    }

    std::string_view text_;
    std::size_t i_;
    bool refused_ = false;
};

std::vector<CppFocusInsides::Run> listRuns(std::string_view text, std::size_t open, std::size_t offset,
                                           std::size_t minBytes, int depth) {
    if (depth > kMaxEntryDepth) return {};
    std::vector<CppFocusInsides::Run> runs;
    CppFocusEntryReader reader(text, open + 1);
    std::optional<std::size_t> runBegin;
    std::size_t runEnd = 0;
    const auto endRun = [&] {
        if (runBegin && runEnd - *runBegin >= minBytes) runs.push_back({{*runBegin, runEnd}, open, 0});
        runBegin.reset();
    };
    if (!reader.blanks()) return {};
    while (reader.peek() != '}') {
        const std::size_t start = reader.at();
        const bool plain = reader.entry(0) && reader.blanks() && (reader.peek() == ',' || reader.peek() == '}');
        if (reader.refused()) return {};
        if (!plain) {
            reader.moveTo(start);
            if (!reader.skipEntry()) return {};
        }
        const bool last = reader.peek() == '}';
        if (!last) reader.moveTo(reader.at() + 1);
        if (!reader.blanks()) return {};
        // The entry, its "," and what stands before the next token.
        const std::size_t next = reader.at();
        const bool holds = offset >= start && offset < next;
        if (holds || !plain) {
            endRun();
            if (holds && text[start] == '{') {
                const std::vector<CppFocusInsides::Run> inner = listRuns(text, start, offset, minBytes, depth + 1);
                runs.insert(runs.end(), inner.begin(), inner.end());
            }
        } else {
            if (!runBegin) runBegin = start;
            runEnd = next;
        }
        if (last) break;
    }
    endRun();
    // The reader stands at the list's "}".
    for (CppFocusInsides::Run& run : runs)
        if (run.open == open) run.close = reader.at();
    return runs;
}

}  // namespace

CppFocusInsides::Ranges CppFocusInsides::blocks(std::string_view text, std::size_t open, std::size_t close,
                                                std::size_t offset, std::size_t minBytes) {
    struct Open {
        char bracket;
        std::size_t at = 0;
        bool candidate = false;
        std::size_t directives = 0;  // the preprocessor lines before it
    };
    struct Block {
        std::size_t open = 0;
        std::size_t close = 0;
        bool candidate = false;
        bool directive = false;  // a preprocessor line stands in it
    };
    std::vector<Open> stack;
    std::vector<Block> found;
    std::size_t directives = 0;
    // `class`, `struct`, `union` or `enum` since the last ";", "(", "{"
    // or "}": a "{" then opens a type's body.
    bool typeHead = false;
    char previous = '{';
    std::string_view word;
    for (std::size_t i = open + 1; i < close;) {
        const std::optional<std::size_t> code = pastFocusBlanks(text, i);
        if (!code) return {};
        if (*code != i) {
            i = *code;
            continue;
        }
        const char c = text[i];
        if (c == '#' && cppFocusLineStart(text, i)) {
            std::string_view name;
            const std::optional<std::size_t> end = cppFocusDirective(text, i, name);
            if (!end) return {};
            ++directives;
            i = *end;
            continue;
        }
        if (cppFocusWordByte(c)) {
            const std::size_t end = cppFocusWordEnd(text, i);
            word = text.substr(i, end - i);
            i = end;
            if (i < close && text[i] == '"' && cppFocusRawPrefix(word)) {
                const std::optional<std::size_t> past = cppFocusRawStringEnd(text, i);
                if (!past) return {};
                i = *past;
                previous = '"';
                word = {};
                continue;
            }
            if (word == "class" || word == "struct" || word == "union" || word == "enum") typeHead = true;
            previous = text[i - 1];
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> quote = focusQuoteClose(text, i);
            if (!quote) return {};
            i = *quote + 1;
            previous = c;
            word = {};
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            bool candidate = false;
            if (c == '{')
                candidate = !typeHead &&
                            (previous == ')' || previous == ';' || previous == '{' || previous == '}' ||
                             previous == ':' || previous == ']' || previous == '=' || word == "else" || word == "do" ||
                             word == "try" || word == "const" || word == "noexcept" || word == "mutable");
            if (c != '[') typeHead = false;
            stack.push_back({c, i, candidate, directives});
        } else if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return {};
            const Open o = stack.back();
            stack.pop_back();
            if ((c == ')' && o.bracket != '(') || (c == ']' && o.bracket != '[') || (c == '}' && o.bracket != '{'))
                return {};
            if (c == '}') {
                found.push_back({o.at, i, o.candidate, o.directives != directives});
                typeHead = false;
            }
        } else if (c == ';') {
            typeHead = false;
        }
        previous = c;
        word = {};
        ++i;
    }
    if (!stack.empty()) return {};
    std::sort(found.begin(), found.end(), [](const Block& a, const Block& b) { return a.open < b.open; });
    Ranges insides;
    std::size_t outUntil = 0;
    for (const Block& b : found) {
        if (b.open < outUntil || (offset > b.open && offset < b.close)) continue;
        if (!b.candidate || b.directive || b.close - b.open < minBytes) continue;
        insides.emplace_back(b.open + 1, b.close);
        outUntil = b.close;
    }
    return insides;
}

std::vector<CppFocusInsides::Run> CppFocusInsides::runs(std::string_view text, std::size_t open, std::size_t offset,
                                                        std::size_t minBytes) {
    return listRuns(text, open, offset, minBytes, 0);
}

bool CppFocusInsides::runsStand(const SyntaxTree& tree, const std::vector<Run>& runs) {
    const std::string_view bytes = tree.bytes();
    for (const Run& run : runs) {
        const auto [begin, end] = run.range;
        if (end >= bytes.size()) return false;
        const std::optional<SyntaxNode> at = tree.node(static_cast<std::int64_t>(end));
        if (!at) return false;
        // The list, and the entry or "}" that stands where the run ends.
        std::optional<SyntaxNode> list;
        if (bytes[end] == '}') {
            if (at->type() == "initializer_list" && at->endByte() == static_cast<std::int64_t>(end) + 1) list = at;
        } else {
            for (SyntaxNode n = *at; n.startByte() == static_cast<std::int64_t>(end);) {
                const std::optional<SyntaxNode> up = n.parent();
                if (!up) break;
                if (up->type() == "initializer_list") {
                    list = up;
                    break;
                }
                n = *up;
            }
        }
        // The list the scan read, whole and clean: else a brace was misread.
        if (!list || list->startByte() != static_cast<std::int64_t>(run.open) ||
            list->endByte() != static_cast<std::int64_t>(run.close) + 1 || list->hasError())
            return false;
        for (std::optional<SyntaxNode> up = list; up; up = up->parent())
            if (up->type() == "ERROR") return false;
        const std::vector<SyntaxNode> children = list->children();
        auto after = std::find_if(children.begin(), children.end(),
                                  [&](const SyntaxNode& c) { return c.startByte() == static_cast<std::int64_t>(end); });
        if (after == children.end()) return false;
        // Before it, past the comments: the "," or "{" the run follows.
        auto before = after;
        do {
            if (before == children.begin()) return false;
            --before;
        } while (before->type() == "comment");
        if (before->type() != "," && before->type() != "{") return false;
        const std::optional<std::size_t> code = pastFocusBlanks(bytes, static_cast<std::size_t>(before->endByte()));
        if (!code || *code != begin) return false;
    }
    return true;
}

}  // namespace tolvan
