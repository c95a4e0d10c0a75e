/*
 * Wraps sqlscan::scanToken in two ways of use: collecting the tokens of a text in a vector, or
 * handing them out one at a time through BasicSQLScanner. Both repeat the same call, with the
 * position as the only state carried from token to token. The UTF-16 and UTF-8 entries share the
 * templates, so a rule changed in scanToken reaches all of them.
 */
#include "TolvanCore/sql/SQLLexer.h"

#include "TolvanCore/sql/SQLScanImpl.h"

namespace tolvan {
namespace {

template <class CharT>
void tokenizeInto(std::basic_string_view<CharT> text, SQLDialect dialect, std::vector<BasicSQLToken<CharT>>& tokens) {
    // clear() keeps the capacity, which is what lets a caller reuse its buffer.
    tokens.clear();
    // SQL averages a token per four to six units; reserving for that keeps
    // regrowth (and copying the array) rare on large texts.
    tokens.reserve(text.size() / 4 + 4);
    const CharT* s = text.data();
    const std::size_t n = text.size();
    std::size_t pos = 0;
    std::size_t start = 0;
    SQLTokenKind kind{};
    bool closed = true;
    while (sqlscan::scanToken(s, n, pos, dialect.family, kind, start, closed))
        tokens.push_back({kind, SQLRange{start, pos - start}, text.substr(start, pos - start), closed});
}

template <class CharT>
std::vector<BasicSQLToken<CharT>> tokenizeText(std::basic_string_view<CharT> text, SQLDialect dialect) {
    std::vector<BasicSQLToken<CharT>> tokens;
    tokenizeInto(text, dialect, tokens);
    return tokens;
}

}  // namespace

template <class CharT>
bool BasicSQLScanner<CharT>::next(BasicSQLToken<CharT>& token) {
    std::size_t start = 0;
    SQLTokenKind kind{};
    bool closed = true;
    // At the end of the text `token` keeps its former content.
    if (!sqlscan::scanToken(text_.data(), text_.size(), pos_, family_, kind, start, closed)) return false;
    // `base_` shifts only the reported range; the text is cut with local offsets. With a base of
    // 100, a token at 5 to 9 has location 105 and length 4.
    token = {kind, SQLRange{base_ + start, pos_ - start}, text_.substr(start, pos_ - start), closed};
    return true;
}

// The header declares these two instantiations extern, so they must be provided here.
template class BasicSQLScanner<char16_t>;
template class BasicSQLScanner<char>;

std::vector<SQLToken> SQLLexer::tokenize(std::u16string_view text, SQLDialect dialect) {
    return tokenizeText(text, dialect);
}

std::vector<SQLToken8> SQLLexer::tokenize(std::string_view text, SQLDialect dialect) {
    return tokenizeText(text, dialect);
}

}  // namespace tolvan

namespace tolvan {

void SQLLexer::tokenize(std::u16string_view text, SQLDialect dialect, std::vector<SQLToken>& out) {
    tokenizeInto(text, dialect, out);
}

void SQLLexer::tokenize(std::string_view text, SQLDialect dialect, std::vector<SQLToken8>& out) {
    tokenizeInto(text, dialect, out);
}

}  // namespace tolvan
