#pragma once
// Dialect-aware SQL tokenizer. Never fails: every character is white space or
// part of exactly one token; unterminated strings, quoted names and block
// comments run to the end of the text with `closed` false. Pure; any thread.

#include <string_view>
#include <vector>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLToken.h"

namespace tolvan {

// Pull-style scanner for callers that walk large texts without keeping the
// token list (the statement splitter). Token ranges are offsets into `text`
// plus `base`.
template <class CharT>
class BasicSQLScanner {
public:
    BasicSQLScanner(std::basic_string_view<CharT> text, SQLDialect dialect, std::size_t base = 0)
        : text_(text), family_(dialect.family), base_(base) {}

    // The next token, or false at the end of the text.
    bool next(BasicSQLToken<CharT>& token);
    // Offset (within `text`) where the scan stands.
    std::size_t position() const { return pos_; }

private:
    std::basic_string_view<CharT> text_;
    SQLDialect::Family family_;
    std::size_t base_;
    std::size_t pos_ = 0;
};

using SQLScanner = BasicSQLScanner<char16_t>;
using SQLScanner8 = BasicSQLScanner<char>;

extern template class BasicSQLScanner<char16_t>;
extern template class BasicSQLScanner<char>;

struct SQLLexer {
    // Tokens in text order, ranges in UTF-16 code units.
    static std::vector<SQLToken> tokenize(std::u16string_view text, SQLDialect dialect);
    // The same rules over UTF-8 text, ranges in bytes of `text`. Every
    // delimiter is ASCII and non-ASCII units are word characters in both
    // encodings, so the tokens are the same as for the UTF-16 form.
    static std::vector<SQLToken8> tokenize(std::string_view text, SQLDialect dialect);
    // The same, filling `out` (cleared first) so that a caller lexing often
    // reuses one buffer instead of allocating a new token array each time.
    static void tokenize(std::u16string_view text, SQLDialect dialect, std::vector<SQLToken>& out);
    static void tokenize(std::string_view text, SQLDialect dialect, std::vector<SQLToken8>& out);
};

}  // namespace tolvan
