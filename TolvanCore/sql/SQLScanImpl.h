/*
 * Cuts one token at a time out of UTF-8 or UTF-16 text. scanToken skips white space, then tries
 * its rules in a fixed order, and the first that fits sets the kind and moves the position.
 * Comments and strings common to the families come first, then the rules of one family, then
 * numbers, words and symbols. Nothing is kept between calls except the caller's `pos`. A character
 * that no rule claims becomes a symbol of one unit, so each successful call moves forward and a
 * loop over it ends.
 */
#pragma once
// The scanning rules of the SQL lexer as an inline template, so that the
// lexer and the statement splitter compile the per-token loop into their own
// hot loops. Internal to TolvanCore/sql; callers use SQLLexer.h.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLToken.h"

namespace tolvan::sqlscan {

// Separate bits, so that one character can be in several classes and one test can ask for any of
// them.
enum : std::uint8_t {
    kSpace = 1,   // tab, line feed, form feed, carriage return, space
    kLetter = 2,  // A-Z a-z
    kDigit = 4,
    kHex = 8,
    kWord = 16,  // continues a word: letter, digit, "_", "$"
    kTag = 32,   // dollar-quote tag / named parameter: letter, digit, "_"
};

// Filled at compile time and covers ASCII only; a lookup needs a unit below 128, which has(),
// wordChar() and tagChar() check first.
struct CharTable {
    std::uint8_t flags[128] = {};
    constexpr CharTable() {
        for (char c : {'\t', '\n', '\f', '\r', ' '}) flags[static_cast<unsigned char>(c)] |= kSpace;
        for (int c = 'a'; c <= 'z'; ++c) flags[c] |= kLetter | kWord | kTag;
        for (int c = 'A'; c <= 'Z'; ++c) flags[c] |= kLetter | kWord | kTag;
        for (int c = '0'; c <= '9'; ++c) flags[c] |= kDigit | kHex | kWord | kTag;
        for (int c = 'a'; c <= 'f'; ++c) flags[c] |= kHex;
        for (int c = 'A'; c <= 'F'; ++c) flags[c] |= kHex;
        flags[static_cast<unsigned char>('_')] |= kWord | kTag;
        // "$" continues a word but not a tag, since it is what ends a dollar-quote tag.
        flags[static_cast<unsigned char>('$')] |= kWord;
    }
};

inline constexpr CharTable kTable{};

// Code units of 128 or more (every non-ASCII character, surrogate halves and
// UTF-8 continuation bytes included) count as word characters.
template <class CharT>
inline std::uint32_t unit(CharT c) {
    // A plain char may be signed; without the cast, a UTF-8 byte of 128 or more would turn into a
    // huge number instead of 128 to 255.
    if constexpr (sizeof(CharT) == 1) return static_cast<unsigned char>(c);
    else return static_cast<std::uint32_t>(c);
}

template <class CharT>
inline bool has(CharT c, std::uint8_t f) {
    const std::uint32_t u = unit(c);
    return u < 128 && (kTable.flags[u] & f);
}

template <class CharT>
inline bool wide(CharT c) {
    return unit(c) >= 128;
}

// letter, digit, "_", "$" or wide
template <class CharT>
inline bool wordChar(CharT c) {
    const std::uint32_t u = unit(c);
    return u >= 128 || (kTable.flags[u] & kWord);
}

template <class CharT>
inline bool tagChar(CharT c) {
    const std::uint32_t u = unit(c);
    return u >= 128 || (kTable.flags[u] & kTag);
}

template <class CharT>
inline std::size_t findUnit(const CharT* s, std::size_t from, std::size_t n, CharT c) {
    if constexpr (sizeof(CharT) == 1) {
        // Without this test n - from could wrap around to a huge length for memchr.
        if (from >= n) return n;
        const void* hit = std::memchr(s + from, c, n - from);
        return hit ? static_cast<std::size_t>(static_cast<const CharT*>(hit) - s) : n;
    } else {
        while (from < n && s[from] != c) ++from;
        return from;
    }
}

// Finds the first of two units from `from`; n when neither occurs.
template <class CharT>
inline std::size_t findEither(const CharT* s, std::size_t from, std::size_t n, CharT a, CharT b) {
    while (from < n && s[from] != a && s[from] != b) ++from;
    return from;
}

// Scans one token from `pos`; false at the end of the text. On return `pos`
// stands after the token.
template <class CharT>
inline bool scanToken(const CharT* s, std::size_t n, std::size_t& pos, SQLDialect::Family family, SQLTokenKind& kind,
                      std::size_t& start, bool& closed) {
    using Family = SQLDialect::Family;
    const bool mysqlFamily = family == Family::Mysql || family == Family::Mariadb;
    std::size_t p = pos;
    while (p < n && has(s[p], kSpace)) ++p;
    if (p >= n) {
        // `start`, `kind` and `closed` stay untouched when no token is left.
        pos = n;
        return false;
    }
    start = p;
    // Reset here because callers pass the same variable again and again; only an unterminated
    // token clears it.
    closed = true;
    const std::uint32_t c = unit(s[p]);
    // 0 stands for "no next unit" and matches none of the rules below.
    const std::uint32_t c1 = p + 1 < n ? unit(s[p + 1]) : 0;

    auto lineComment = [&] {
        kind = SQLTokenKind::Comment;
        // The line feed stays outside the comment and is skipped as white space by the next call.
        pos = findUnit(s, p, n, CharT('\n'));
        return true;
    };
    // A quoted run ending at `quote`, with a doubled quote inside the body and,
    // when `backslash`, a backslash taking the next unit with it.
    auto quotedRun = [&](std::size_t from, CharT quote, bool backslash, SQLTokenKind k) {
        kind = k;
        std::size_t q = from;
        for (;;) {
            q = backslash ? findEither(s, q, n, quote, CharT('\\')) : findUnit(s, q, n, quote);
            if (q >= n) {
                // Without a closing quote the token takes the rest of the text.
                closed = false;
                pos = n;
                return true;
            }
            // Reached only with `backslash` set, as the plain search stops at the quote alone. The
            // unit after the backslash is skipped unseen, so \' does not end the string.
            if (s[q] == CharT('\\')) {
                q += 2;
                // A backslash as the last unit would put q one past the end.
                if (q > n) q = n;
                continue;
            }
            // For 'a''b' the quote at 2 is followed by another, so the search resumes at 4, finds
            // the quote at 5 and ends the token at 6.
            if (q + 1 < n && s[q + 1] == quote) {
                q += 2;
                continue;
            }
            pos = q + 1;
            return true;
        }
    };
    // Unlike quotedRun(), this has no doubling: the first closing unit ends the token.
    auto closedBy = [&](std::size_t from, CharT close, SQLTokenKind k) {
        kind = k;
        const std::size_t q = findUnit(s, from, n, close);
        if (q >= n) {
            closed = false;
            pos = n;
        } else {
            pos = q + 1;
        }
        return true;
    };
    // With `mysqlVariable`, "@" and "." belong to the name too, so @@session.sql_mode is one
    // token.
    auto namedRun = [&](std::size_t from, bool mysqlVariable) {
        std::size_t q = from;
        while (q < n && (tagChar(s[q]) || (mysqlVariable && (s[q] == CharT('@') || s[q] == CharT('.'))))) ++q;
        kind = SQLTokenKind::Param;
        pos = q;
        return true;
    };

    // 2. MySQL line comment
    if (c == '#' && mysqlFamily) return lineComment();
    // 3. strings
    if (c == '\'') return quotedRun(p + 1, CharT('\''), mysqlFamily, SQLTokenKind::String);
    // 4. line comments
    if (c == '-' && c1 == '-') {
        // MySQL and MariaDB need white space or the end of the text after the two dashes. 5--3 is
        // therefore 5, -, -, 3 there and 5 with a comment elsewhere.
        if (!mysqlFamily || p + 2 >= n || has(s[p + 2], kSpace)) return lineComment();
        kind = SQLTokenKind::Symbol;
        pos = p + 1;
        return true;
    }
    // 5. block comments
    if (c == '/' && c1 == '*') {
        kind = SQLTokenKind::Comment;
        std::size_t q = p + 2;
        if (family == Family::Postgres) {
            int depth = 1;
            while (q + 1 < n) {
                const CharT a = s[q];
                if (a == CharT('*') && s[q + 1] == CharT('/')) {
                    q += 2;
                    if (--depth == 0) break;
                } else if (a == CharT('/') && s[q + 1] == CharT('*')) {
                    q += 2;
                    ++depth;
                } else {
                    ++q;
                }
            }
            if (depth != 0) {
                closed = false;
                q = n;
            }
            pos = q;
            return true;
        }
        for (;;) {
            q = findUnit(s, q, n, CharT('*'));
            if (q + 1 >= n) {
                closed = false;
                pos = n;
                return true;
            }
            if (s[q + 1] == CharT('/')) {
                pos = q + 2;
                return true;
            }
            ++q;
        }
    }
    // These rules must run before the shared ones, which would take the E of E'..' as a word and a
    // parameter's "?" or ":" as a symbol. What a case does not claim breaks out to the shared
    // rules.
    switch (family) {
        case Family::Postgres:
            if ((c == 'E' || c == 'e') && c1 == '\'') return quotedRun(p + 2, CharT('\''), true, SQLTokenKind::String);
            if (c == '"') return quotedRun(p + 1, CharT('"'), false, SQLTokenKind::Quoted);
            if (c == '$') {
                // Digits are tested first because they are also tag characters, and $1 is a
                // parameter, not the start of a tag.
                if (c1 >= '0' && c1 <= '9') {
                    std::size_t q = p + 1;
                    while (q < n && has(s[q], kDigit)) ++q;
                    kind = SQLTokenKind::Param;
                    pos = q;
                    return true;
                }
                std::size_t q = p + 1;
                while (q < n && tagChar(s[q])) ++q;
                if (q < n && s[q] == CharT('$')) {
                    // The length counts both dollar signs: 2 for $$ and 3 for $a$.
                    const std::size_t tagLen = q + 1 - p;
                    const CharT* tag = s + p;
                    kind = SQLTokenKind::String;
                    std::size_t r = q + 1;
                    for (;;) {
                        r = findUnit(s, r, n, CharT('$'));
                        // Fewer units left than the tag is long means it cannot close any more;
                        // the test also keeps the comparison inside the text.
                        if (r >= n || n - r < tagLen) {
                            closed = false;
                            pos = n;
                            return true;
                        }
                        if (std::basic_string_view<CharT>(s + r, tagLen) ==
                            std::basic_string_view<CharT>(tag, tagLen)) {
                            pos = r + tagLen;
                            return true;
                        }
                        // Only one unit further, because the dollar that ends a wrong tag may open
                        // the right one: in $a$x$b$a$ the tag at 4 fails and the one at 6 matches.
                        ++r;
                    }
                }
                // A dollar sign that opens neither a parameter nor a complete tag stands alone.
                kind = SQLTokenKind::Symbol;
                pos = p + 1;
                return true;
            }
            break;
        case Family::Sqlite:
            if (c == '"') return quotedRun(p + 1, CharT('"'), false, SQLTokenKind::Quoted);
            if (c == '[') return closedBy(p + 1, CharT(']'), SQLTokenKind::Quoted);
            if (c == '`') return quotedRun(p + 1, CharT('`'), false, SQLTokenKind::Quoted);
            // The number is optional: both ? and ?12 are parameters.
            if (c == '?') {
                std::size_t q = p + 1;
                while (q < n && has(s[q], kDigit)) ++q;
                kind = SQLTokenKind::Param;
                pos = q;
                return true;
            }
            // The name must begin with a letter, an underscore or a non-ASCII unit; otherwise the
            // sign is left to the symbol rules.
            if ((c == '$' || c == ':' || c == '@') && p + 1 < n &&
                (has(s[p + 1], kLetter) || s[p + 1] == CharT('_') || wide(s[p + 1])))
                return namedRun(p + 1, false);
            break;
        case Family::Mysql:
        case Family::Mariadb:
            // A double-quoted run is a string in this family, not a name as in the others, and
            // takes backslash escapes.
            if (c == '"') return quotedRun(p + 1, CharT('"'), true, SQLTokenKind::String);
            if (c == '`') return quotedRun(p + 1, CharT('`'), false, SQLTokenKind::Quoted);
            if (c == '?') {
                kind = SQLTokenKind::Param;
                pos = p + 1;
                return true;
            }
            if (c == '@') {
                if (p + 1 < n &&
                    (has(s[p + 1], kLetter) || s[p + 1] == CharT('@') || s[p + 1] == CharT('_') || wide(s[p + 1])))
                    return namedRun(p + 1, true);
                kind = SQLTokenKind::Symbol;
                pos = p + 1;
                return true;
            }
            break;
    }
    // 9. hexadecimal numbers
    if (c == '0' && (c1 == 'x' || c1 == 'X') && p + 2 < n && has(s[p + 2], kHex)) {
        // At least one hex digit has been seen. A bare 0x falls to the next rule and gives the
        // number 0 and a word.
        std::size_t q = p + 3;
        while (q < n && has(s[q], kHex)) ++q;
        kind = SQLTokenKind::Number;
        pos = q;
        return true;
    }
    // 10. numbers
    const bool isDigit = c >= '0' && c <= '9';
    if (isDigit || (c == '.' && c1 >= '0' && c1 <= '9')) {
        // A leading point is taken only before a digit, so .5 is a number while the point in a.b
        // is a symbol.
        std::size_t q = p + 1;
        while (q < n && (has(s[q], kDigit) || s[q] == CharT('.'))) ++q;
        // The exponent joins only when a digit follows, directly or after a sign: 1.5e-3 is one
        // number, but 1em is the number 1 and the word em.
        if (q < n && (s[q] == CharT('e') || s[q] == CharT('E'))) {
            if (q + 1 < n && has(s[q + 1], kDigit)) {
                q += 2;
                while (q < n && has(s[q], kDigit)) ++q;
            } else if (q + 2 < n && (s[q + 1] == CharT('+') || s[q + 1] == CharT('-')) && has(s[q + 2], kDigit)) {
                q += 3;
                while (q < n && has(s[q], kDigit)) ++q;
            }
        }
        kind = SQLTokenKind::Number;
        pos = q;
        return true;
    }
    // 11. words
    if (c >= 128 || (kTable.flags[c] & kLetter) || c == '_') {
        // Digits and "$" may continue a word but cannot start one.
        std::size_t q = p + 1;
        while (q < n && wordChar(s[q])) ++q;
        kind = SQLTokenKind::Word;
        pos = q;
        return true;
    }
    // 12. symbols, longest match from the fixed lists
    kind = SQLTokenKind::Symbol;
    const std::uint32_t c2 = p + 2 < n ? unit(s[p + 2]) : 0;
    // Tested before the pairs, or ->> would split into -> and >.
    if ((c == '-' && c1 == '>' && c2 == '>') || (c == '#' && c1 == '>' && c2 == '>') ||
        (c == '<' && c1 == '=' && c2 == '>')) {
        pos = p + 3;
        return true;
    }
    bool two = false;
    switch (c) {
        case ':': two = c1 == ':' || c1 == '='; break;
        case '<': two = c1 == '>' || c1 == '=' || c1 == '@'; break;
        case '!': two = c1 == '=' || c1 == '~'; break;
        case '>': two = c1 == '='; break;
        case '|': two = c1 == '|'; break;
        case '-': two = c1 == '>'; break;
        case '#': two = c1 == '>'; break;
        case '@': two = c1 == '>'; break;
        // Only PostgreSQL text gets here with "?", as the other families have already returned it
        // as a parameter.
        case '?': two = c1 == '|' || c1 == '&'; break;
        case '~': two = c1 == '*'; break;
        default: break;
    }
    // Anything outside the lists, such as a comma or a parenthesis, is a symbol of one unit.
    pos = p + (two ? 2 : 1);
    return true;
}

}  // namespace tolvan::sqlscan
