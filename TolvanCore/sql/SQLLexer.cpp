#include "TolvanCore/sql/SQLLexer.h"

#include "TolvanCore/sql/SQLScanImpl.h"

namespace tolvan {
namespace {

template <class CharT>
std::vector<BasicSQLToken<CharT>> tokenizeText(std::basic_string_view<CharT> text, SQLDialect dialect) {
    std::vector<BasicSQLToken<CharT>> tokens;
    // A rough guess of one token per six units keeps regrowth rare on large texts.
    tokens.reserve(text.size() / 6 + 4);
    const CharT* s = text.data();
    const std::size_t n = text.size();
    std::size_t pos = 0;
    std::size_t start = 0;
    SQLTokenKind kind{};
    bool closed = true;
    while (sqlscan::scanToken(s, n, pos, dialect.family, kind, start, closed))
        tokens.push_back({kind, SQLRange{start, pos - start}, text.substr(start, pos - start), closed});
    return tokens;
}

}  // namespace

template <class CharT>
bool BasicSQLScanner<CharT>::next(BasicSQLToken<CharT>& token) {
    std::size_t start = 0;
    SQLTokenKind kind{};
    bool closed = true;
    if (!sqlscan::scanToken(text_.data(), text_.size(), pos_, family_, kind, start, closed)) return false;
    token = {kind, SQLRange{base_ + start, pos_ - start}, text_.substr(start, pos_ - start), closed};
    return true;
}

template class BasicSQLScanner<char16_t>;
template class BasicSQLScanner<char>;

std::vector<SQLToken> SQLLexer::tokenize(std::u16string_view text, SQLDialect dialect) {
    return tokenizeText(text, dialect);
}

std::vector<SQLToken8> SQLLexer::tokenize(std::string_view text, SQLDialect dialect) {
    return tokenizeText(text, dialect);
}

}  // namespace tolvan
