/*
 * Reads the typed filter text into Filter records, writes records back as such text, and writes
 * them as SQL conditions. Parsing drops a leading "where ", cuts the rest at " and ", and reads
 * the pieces in order; the first piece that cannot be read ends the parse with its Failure. The
 * two SQL writers share whereConditions and differ only in how an operand is written: as a marker
 * with its value added to a list, or as a literal in place.
 */
#include "TolvanCore/browse/WhereSyntax.h"

#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

using Failure = WhereSyntax::Failure;
template <class T>
using WhereAnswer = std::expected<T, Failure>;

std::unexpected<Failure> fail(std::string text) { return std::unexpected(Failure{std::move(text)}); }

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

std::string_view trimSpacesAndTabs(std::string_view s) {
    while (!s.empty() && isBlankByte(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankByte(s.back())) s.remove_suffix(1);
    return s;
}

// Every needle is ASCII, so lower-casing ASCII letters alone finds them and
// keeps byte positions equal between the lowered text and the typed one.
std::string undoubled(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        // Skips the second quote of a pair: it''s becomes it's. A quote standing alone is kept as
        // it is.
        if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
    }
    return out;
}

bool isBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An "or" standing alone between blanks at `i`. The language joins with
// "and" only; read as a condition, "a = 'x' or a = 'y'" would be one
// equality on a value no row holds, and answer no rows without a word.
bool orAt(std::string_view text, std::size_t i) {
    // The length test comes first, so the reads after it stay inside the text. In "a = 1 order"
    // the byte after "or" is a "d", so this is no "or"; at the end of the text nothing need
    // follow.
    return i + 3 <= text.size() && isBlankOrBreak(text[i]) && lowerAscii(text.substr(i + 1, 2)) == "or" &&
           (i + 3 == text.size() || isBlankOrBreak(text[i + 3]));
}

// "a = 1 and b = 2" is cut at byte 5, which skips the 5 bytes of " and " and leaves "a = 1" and "b
// = 2". Pieces keep their quotes, as the readers below need them to tell a value's end.
WhereAnswer<std::vector<std::string>> splitConditions(std::string_view text) {
    std::vector<std::string> conditions;
    std::string current;
    bool quoted = false;
    bool named = false;  // inside a double-quoted column name
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // A doubled quote inside a value flips the flag twice, so after 'it''s' it is off again
        // without a special case.
        if (c == '\'') quoted = !quoted;
        // A double quote inside a single-quoted value is plain text and must not open a name.
        if (c == '"' && !quoted) named = !named;
        if (!quoted && !named && orAt(text, i)) return fail("not supported: or (conditions join with and)");
        if (!quoted && lowerAscii(text.substr(i, 5)) == " and ") {
            conditions.emplace_back(trimSpacesAndTabs(current));
            current.clear();
            i += 5;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    // An open quote hides each later " and ", so the last piece may have swallowed whole
    // conditions; it is refused here rather than read.
    if (quoted) return fail("unclosed quote");
    conditions.emplace_back(trimSpacesAndTabs(current));
    return conditions;
}

WhereAnswer<std::string> readColumn(std::string_view part) {
    const std::string_view t = trimSpacesAndTabs(part);
    // More than 2 bytes, so a pair of quotes with nothing between them is no name; it falls
    // through to the error. "a""b" between double quotes reads as a"b.
    if (t.size() > 2 && t.front() == '"' && t.back() == '"') return undoubled(t.substr(1, t.size() - 2), '"');
    // A single quote where the column stands is a value written first
    // ('x' = any(tags)): read as a name it would become another condition.
    // A column whose name holds one is written between double quotes.
    if (!t.empty() && t.find_first_of(" \"'") == std::string_view::npos) return std::string(t);
    return fail("bad column \"" + std::string(part) + "\"");
}

// Quotes are optional: 5 and '5' both give the text 5. Two single quotes give the empty text,
// which is a value; nothing at all is an error.
WhereAnswer<std::string> readValue(std::string_view part) {
    const std::string_view t = trimSpacesAndTabs(part);
    if (!t.empty() && t.front() == '\'') {
        // The size test catches a lone quote, which would otherwise count as both the opening and
        // the closing one.
        if (t.size() < 2 || t.back() != '\'') return fail("unclosed quote");
        return undoubled(t.substr(1, t.size() - 2), '\'');
    }
    if (!t.empty()) return std::string(t);
    return fail("missing value");
}

// The column is read first, so when both sides are bad the error names the column.
WhereAnswer<Filter> withOneValue(std::string_view column, Filter::Op op, std::string_view value) {
    auto name = readColumn(column);
    if (!name) return std::unexpected(name.error());
    auto v = readValue(value);
    if (!v) return std::unexpected(v.error());
    return Filter{std::move(*name), op, {std::move(*v)}};
}

WhereAnswer<Filter> readIn(std::string_view column, std::string_view valuePart) {
    auto name = readColumn(column);
    if (!name) return std::unexpected(name.error());
    const std::string_view list = trimSpacesAndTabs(valuePart);
    if (list.size() < 2 || list.front() != '(' || list.back() != ')') return fail("in needs (\xE2\x80\xA6)");
    const std::string_view inner = list.substr(1, list.size() - 2);
    std::vector<std::string> values;
    std::size_t pieceStart = 0;
    bool quoted = false;
    // Runs one step past the end so that the last value, which no comma follows, is closed by the
    // same code. ('a,b', c) gives two values, a,b and c, since a comma between quotes does not
    // split.
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        if (i < inner.size()) {
            if (inner[i] == '\'') quoted = !quoted;
            if (quoted || inner[i] != ',') continue;
        }
        const std::string_view piece = trimSpacesAndTabs(inner.substr(pieceStart, i - pieceStart));
        pieceStart = i + 1;
        // Empty places are dropped, so (1,,2) holds two values and () holds none. The empty list
        // is allowed; whereConditions turns it into a condition no row meets.
        if (piece.empty()) continue;
        auto v = readValue(piece);
        if (!v) return std::unexpected(v.error());
        values.push_back(std::move(*v));
    }
    return Filter{std::move(*name), Filter::Op::In, std::move(values)};
}

WhereAnswer<Filter> readCondition(std::string_view c) {
    const std::string lower = lowerAscii(c);
    if (lower.ends_with(" is not null")) {
        // 12 is the length of " is not null", as 8 is that of " is null" below. The lowered copy
        // has the same byte positions as `c`, so the column is cut from `c` with its case kept.
        auto name = readColumn(c.substr(0, c.size() - 12));
        if (!name) return std::unexpected(name.error());
        return Filter{std::move(*name), Filter::Op::IsNotNull, {}};
    }
    if (lower.ends_with(" is null")) {
        auto name = readColumn(c.substr(0, c.size() - 8));
        if (!name) return std::unexpected(name.error());
        return Filter{std::move(*name), Filter::Op::IsNull, {}};
    }

    // Tried in order. " not ilike " contains " ilike " and so must come first to get its own
    // message. "x not like 'y'" is found by " like " and leaves "x not" as the column, which
    // readColumn refuses for its blank.
    static constexpr struct {
        std::string_view text;
        std::optional<Filter::Op> op;  // none: refused
    } kWords[] = {
        {" not ilike ", std::nullopt},
        {" ilike ", Filter::Op::Ilike},
        {" like ", Filter::Op::Like},
        {" in ", Filter::Op::In},
    };
    for (const auto& word : kWords) {
        const std::size_t at = lower.find(word.text);
        if (at == std::string::npos) continue;
        if (!word.op) return fail("not supported: not ilike");
        const std::string_view column = c.substr(0, at);
        const std::string_view value = trimSpacesAndTabs(c.substr(at + word.text.size()));
        if (*word.op == Filter::Op::In) return readIn(column, value);
        return withOneValue(column, *word.op, value);
    }

    // The two-byte symbols stand before the one-byte ones they contain; otherwise "a <= 5" would
    // be cut at "=" and leave "a <" as the column.
    static constexpr struct {
        std::string_view text;
        Filter::Op op;
    } kSymbols[] = {
        {"<>", Filter::Op::Ne}, {"!=", Filter::Op::Ne}, {"<=", Filter::Op::Le}, {">=", Filter::Op::Ge},
        {"=", Filter::Op::Eq},  {"<", Filter::Op::Lt},  {">", Filter::Op::Gt},
    };
    for (const auto& symbol : kSymbols) {
        const std::size_t at = c.find(symbol.text);
        if (at == std::string_view::npos) continue;
        return withOneValue(c.substr(0, at), symbol.op, c.substr(at + symbol.text.size()));
    }
    return fail("cannot read \"" + std::string(c) + "\"");
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Digits with an optional point, at least one digit in all; answers the end.
std::size_t mantissaEnd(std::string_view s, std::size_t i, bool (*digit)(char)) {
    // Counted apart from the position, because a point moves the position too: "." ends at 1 but
    // has no digit and is no number, while "5." and ".5" are.
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, ++digits;
    }
    return digits > 0 ? i : std::string_view::npos;
}

// An exponent mark, an optional sign and decimal digits, covering the rest.
bool isExponent(std::string_view s, char mark) {
    // The exponent is optional, so nothing left over is fine.
    if (s.empty()) return true;
    // Setting bit 0x20 lower-cases an ASCII letter, so "E" matches the mark "e"; `mark` itself
    // must be lower case.
    if ((s.front() | 0x20) != mark) return false;
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    // A mark with no digits after it, as in "1e" or "1e+", is no exponent.
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Whether the whole text reads as a floating-point number in the C locale
// (strtod's grammar: decimal, hexadecimal, inf, infinity and nan forms). The
// filter bar writes such a value without quotes; SQL never sees this rule.
bool readsAsCNumber(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    const std::string lower = lowerAscii(s);
    if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
    if (lower.starts_with("nan(") && lower.ends_with(")")) {
        // Leaves out the 4 bytes of "nan(" and the closing bracket: for "nan(abc)" that is 3 bytes
        // from position 4.
        for (char c : std::string_view(lower).substr(4, lower.size() - 5))
            if (!(isDigit(c) || (c >= 'a' && c <= 'z') || c == '_')) return false;
        return true;
    }
    if (lower.starts_with("0x")) {
        const std::size_t end = mantissaEnd(s, 2, isHexDigit);
        // The npos test must come first, as substr throws on a start past the end. A hexadecimal
        // number takes "p" for its exponent, since "e" is one of its digits.
        return end != std::string_view::npos && isExponent(s.substr(end), 'p');
    }
    const std::size_t end = mantissaEnd(s, 0, isDigit);
    return end != std::string_view::npos && isExponent(s.substr(end), 'e');
}

// Lower-case letters, digits, _ and $, not starting with a digit or $. Other names are written
// between double quotes, so a blank or a symbol in a name is not taken for syntax.
bool isBareColumn(std::string_view name) {
    if (name.empty()) return false;
    const auto lowerLetter = [](char c) { return c >= 'a' && c <= 'z'; };
    if (!lowerLetter(name.front()) && name.front() != '_') return false;
    for (char c : name.substr(1))
        if (!lowerLetter(c) && !isDigit(c) && c != '_' && c != '$') return false;
    return true;
}

// The reverse of undoubled, with the outer quotes added: it's becomes 'it''s'.
std::string quotedWith(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char c : text) {
        out.push_back(c);
        if (c == quote) out.push_back(quote);
    }
    out.push_back(quote);
    return out;
}

std::string columnText(std::string_view name) { return isBareColumn(name) ? std::string(name) : quotedWith(name, '"'); }
// A value with blanks around it is not a C number here, so " 5" gets quotes; without them
// readValue would trim the blanks away.
std::string valueText(std::string_view value) {
    return readsAsCNumber(value) ? std::string(value) : quotedWith(value, '\'');
}

std::string_view symbolOf(Filter::Op op) {
    switch (op) {
        case Filter::Op::Eq: return "=";
        case Filter::Op::Ne: return "<>";
        case Filter::Op::Lt: return "<";
        case Filter::Op::Le: return "<=";
        case Filter::Op::Gt: return ">";
        case Filter::Op::Ge: return ">=";
        case Filter::Op::Like: return "like";
        case Filter::Op::Ilike: return "ilike";
        // These three have no symbol between a column and one value; the writers below spell them
        // out before they would ask here.
        case Filter::Op::IsNull:
        case Filter::Op::IsNotNull:
        case Filter::Op::In: break;
    }
    return "";
}

}  // namespace

std::expected<std::vector<Filter>, Failure> WhereSyntax::parse(std::string_view text) {
    std::string_view rest = trimWhitespaceAndLineEnds(text);
    // Six bytes with the blank, in any letter case, so a column such as "whereabouts" is left
    // alone.
    if (lowerAscii(rest.substr(0, 6)) == "where ") rest.remove_prefix(6);
    // No text means no filters, which is a valid answer and not an error.
    if (trimSpacesAndTabs(rest).empty()) return std::vector<Filter>{};
    auto conditions = splitConditions(rest);
    if (!conditions) return std::unexpected(conditions.error());
    std::vector<Filter> filters;
    filters.reserve(conditions->size());
    for (const std::string& condition : *conditions) {
        auto filter = readCondition(condition);
        if (!filter) return std::unexpected(filter.error());
        filters.push_back(std::move(*filter));
    }
    return filters;
}

// Writes what the filter bar shows, not SQL: numbers go without quotes and like keeps its own
// word, whatever the dialect.
std::string WhereSyntax::text(const std::vector<Filter>& filters) {
    std::string out;
    for (const Filter& f : filters) {
        if (!out.empty()) out += " and ";
        out += columnText(f.column);
        switch (f.op) {
            case Filter::Op::IsNull: out += " is null"; break;
            case Filter::Op::IsNotNull: out += " is not null"; break;
            case Filter::Op::In: {
                out += " in (";
                // With no values this leaves "in ()", which readIn takes back as an empty list.
                for (std::size_t i = 0; i < f.values.size(); ++i) out += (i ? ", " : "") + valueText(f.values[i]);
                out += ")";
                break;
            }
            default:
                out += " ";
                out += symbolOf(f.op);
                out += " ";
                // A missing operand is written as two single quotes, the same as an empty one.
                out += valueText(f.values.empty() ? std::string_view() : std::string_view(f.values.front()));
        }
    }
    return out;
}

namespace {

// The conditions joined by " and ", each operand written by `operand`.
template <class Operand>
std::string whereConditions(const std::vector<Filter>& filters, const SQLDialect& dialect, Operand operand) {
    std::string out;
    for (const Filter& f : filters) {
        if (!out.empty()) out += " and ";
        const std::string column = dialect.quoteIdentifier(f.column);
        // Covers a filter that came without its value: the operand is then the empty text, and
        // front() is never called on an empty list.
        const std::string first = f.values.empty() ? std::string() : f.values.front();
        switch (f.op) {
            case Filter::Op::IsNull: out += column + " is null"; break;
            case Filter::Op::IsNotNull: out += column + " is not null"; break;
            case Filter::Op::Like: out += dialect.likeFilter(column, operand(first), false); break;
            case Filter::Op::Ilike: out += dialect.likeFilter(column, operand(first), true); break;
            case Filter::Op::In: {
                // An empty list matches no row, and many databases refuse "in ()", so the
                // condition becomes a plain false.
                if (f.values.empty()) {
                    out += "false";
                    break;
                }
                out += column + " in (";
                // `operand` is called in the order the values appear in the output; the marker
                // numbers of sql depend on that.
                for (std::size_t i = 0; i < f.values.size(); ++i) out += (i ? ", " : "") + operand(f.values[i]);
                out += ")";
                break;
            }
            default: out += column + " " + std::string(symbolOf(f.op)) + " " + operand(first);
        }
    }
    return out;
}

}  // namespace

// Appends to `params` without clearing it, so values the caller has already bound keep their
// places.
std::string WhereSyntax::sql(const std::vector<Filter>& filters, const SQLDialect& dialect,
                             std::vector<std::optional<std::string>>& params) {
    return whereConditions(filters, dialect, [&](const std::string& value) {
        params.emplace_back(value);
        // Numbered after the append, so the count is the new value's place from 1: with two values
        // already in the list, the first one added here gets marker 3.
        return dialect.parameterMarker(static_cast<int>(params.size()));
    });
}

// For SQL that must stand alone, without a parameter list. Numbers go through stringLiteral like
// any other value, unlike in text above.
std::string WhereSyntax::literalSQL(const std::vector<Filter>& filters, const SQLDialect& dialect) {
    return whereConditions(filters, dialect, [&](const std::string& value) { return dialect.stringLiteral(value); });
}

}  // namespace tolvan
