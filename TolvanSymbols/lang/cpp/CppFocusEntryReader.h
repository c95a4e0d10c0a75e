#pragma once
// Reads the entries of a C or C++ brace list token by token, for the scans
// of a large file's first question: an entry is plain data (numbers,
// characters, strings, names, calls, member and index reads, unary and
// binary arithmetic, nested lists, `.name =` designators) that every reading
// of the file parses alike, or it is skipped to the "," or "}" after it.

#include <cstddef>
#include <string_view>

namespace tolvan {

class CppFocusEntryReader {
public:
    // Deeper expressions or lists than this are not read as plain entries.
    static constexpr int kMaxDepth = 32;

    CppFocusEntryReader(std::string_view text, std::size_t at) : text_(text), i_(at) {}

    std::size_t at() const { return i_; }
    void moveTo(std::size_t at) { i_ = at; }
    // A preprocessor line, a raw string or an unclosed literal stood in the
    // way: the list is not read at all.
    bool refused() const { return refused_; }
    char peek(std::size_t ahead = 0) const { return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0'; }

    // Past the blanks and comments at the reading place.
    bool blanks();
    // An entry: an expression, with a `.name =` designator before it.
    bool entry(int depth);
    // To the "," or "}" that ends the entry at the reading place, its
    // brackets balanced.
    bool skipEntry();

private:
    bool refuse() {
        refused_ = true;
        return false;
    }
    bool expression(int depth);
    // `|`, `^`, `%`, `/`, `+`, `-`, `*`, `&`, `<<` and `>>`; never one that
    // assigns, a logical one, `<` or `>` (a template's brackets) or `->`.
    bool binaryOperator();
    bool term(int depth);
    bool primary(int depth);
    bool list(int depth);
    // A string, with the strings right after it that it is joined to, or a
    // character.
    bool literal();
    // A word that is no keyword.
    bool name();
    bool qualifiedName();

    std::string_view text_;
    std::size_t i_;
    bool refused_ = false;
};

}  // namespace tolvan
