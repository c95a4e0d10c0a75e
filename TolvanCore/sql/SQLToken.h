#pragma once
// One token of SQL text. The text is a view into the text given to the lexer,
// so a token list must not outlive that text. BasicSQLToken<char16_t> counts
// UTF-16 code units (editor positions); BasicSQLToken<char> counts bytes of
// UTF-8 text (the box's own statements).

#include <cstdint>
#include <string>
#include <string_view>

#include "TolvanCore/sql/SQLRange.h"

namespace tolvan {

enum class SQLTokenKind : std::uint8_t { Word, Quoted, String, Number, Comment, Param, Symbol };

template <class CharT>
struct BasicSQLToken {
    using Kind = SQLTokenKind;

    Kind kind = Kind::Symbol;
    SQLRange range;
    std::basic_string_view<CharT> text;  // exactly the range, quotes and comment markers included
    bool closed = true;  // false only for a quoted name, string or block comment cut by the end of the text

    std::size_t end() const { return range.end(); }
    // The text lower-cased (full Unicode lower-casing), as UTF-8.
    std::string lower() const;
    // The identifier the token stands for, as UTF-8: a quoted name without its
    // quotes (doubled quote characters collapsed unless it began with "["),
    // any other token lower-cased.
    std::string name() const;
    // `word` is given in lower case (ASCII keywords).
    bool isKeyword(std::string_view word) const;
    bool isSymbol(std::string_view symbol) const;
    // The text as UTF-8.
    std::string utf8() const;

    bool operator==(const BasicSQLToken& other) const {
        return kind == other.kind && range == other.range && text == other.text && closed == other.closed;
    }
};

using SQLToken = BasicSQLToken<char16_t>;
using SQLToken8 = BasicSQLToken<char>;

extern template struct BasicSQLToken<char16_t>;
extern template struct BasicSQLToken<char>;

}  // namespace tolvan
