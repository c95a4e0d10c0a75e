/*
 * Finds the name at an offset in UTF-16 text and works out from the units before it how it is
 * accessed, and on what receiver. query widens the offset to a whole name, steps left over
 * qualifiers and blanks, reads the operator there and adds a path token if the name starts inside
 * one. Which units belong to a name, and which operators count, depends on rules looked up by file
 * extension. The remaining functions turn offsets into lines and columns and back. Nothing is kept
 * between calls.
 */
#include "TolvanCore/symbols/DefinitionResolver.h"

#include <algorithm>
#include <array>

#include <unicode/uchar.h>

#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Units = std::u16string_view;

bool isBlankUnit(char16_t u) { return u == u' ' || u == u'\t'; }
bool isWhiteUnit(char16_t u) { return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r'; }
bool isAsciiDigitUnit(char16_t u) { return u >= u'0' && u <= u'9'; }

// The unit at a position, or 0 outside the text: no class holds 0, so a
// position outside never matches.
char16_t unitAt(Units text, std::int64_t i) {
    return i >= 0 && i < static_cast<std::int64_t>(text.size()) ? text[static_cast<std::size_t>(i)] : u'\0';
}

// The extension of the last path component, lower-cased: what follows its
// last ".", none for a name that only starts with one.
std::string extensionOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return lowercased(name.substr(dot + 1));
}

// The language rows' rules for reading names in the file; none without a path.
NameRules nameRulesOf(const std::optional<std::string>& path) {
    return path ? nameRulesForExtension(extensionOf(*path)) : NameRules{};
}

bool endsNamesWithBangOrQuestion(const std::optional<std::string>& path) {
    return nameRulesOf(path).bangOrQuestionEnds;
}
bool hasNoDotMembers(const std::optional<std::string>& path) { return nameRulesOf(path).noDotMembers; }

// Needs 0 <= start <= end within the text; substr throws for a start beyond it.
std::string utf8Of(Units text, std::int64_t start, std::int64_t end) {
    return utf8FromUtf16(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// A token's extension is good with 1 to 8 letters or numbers.
bool hasGoodExtension(Units token) {
    Units name = token;
    if (const std::size_t slash = name.rfind(u'/'); slash != Units::npos) name = name.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == Units::npos || dot == 0) return false;
    const Units extension = name.substr(dot + 1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < extension.size(); ++count) {
        const char32_t c = codePointAt(extension, i);
        // A surrogate pair moves two units but counts as one character.
        i += c > 0xFFFF ? 2 : 1;
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) == 0) return false;
    }
    return count >= 1 && count <= 8;
}

constexpr std::int64_t kMaxPathToken = 399;

}  // namespace

namespace DefinitionResolver {

bool isNameCharacter(char16_t u) {
    // Every unit from U+00C0 up counts, surrogate halves included, so a name is never split inside
    // a pair.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || isAsciiDigitUnit(u) || u == u'_' || u >= 0x00C0;
}

// Unit 0 passes here, so unlike the walks over name characters, a walk over path characters must
// check the text bounds itself.
bool isPathCharacter(char16_t u) {
    switch (u) {
        case u'\t':
        case u'\n':
        case u'\r':
        case u' ':
        case u'"':
        case u'\'':
        case u'(':
        case u')':
        case u',':
        case u';':
        case u'<':
        case u'=':
        case u'>':
        case u'[':
        case u']':
        case u'`':
        case u'{':
        case u'|':
        case u'}': return false;
        default: return true;
    }
}

bool keepsDollarInNames(const std::optional<std::string>& path) { return nameRulesOf(path).dollarIsLetter; }

// Weaker than keepsDollarInNames: the "$" stays outside the name, but a name right behind one is
// accepted.
bool allowsDollarNames(const std::optional<std::string>& path) { return nameRulesOf(path).dollarNames; }

std::optional<TextRange> pathTokenRange(Units text, std::int64_t p) {
    const auto len = static_cast<std::int64_t>(text.size());
    if (len == 0 || p < 0 || p >= len || !isPathCharacter(text[static_cast<std::size_t>(p)])) return std::nullopt;
    std::int64_t s = p;
    while (s > 0 && isPathCharacter(unitAt(text, s - 1))) --s;
    // After the walk, trailing ":" and "." are cut, so "lib/x.txt." at the end of a sentence gives
    // lib/x.txt.
    std::int64_t e = p + 1;
    while (e < len && isPathCharacter(unitAt(text, e))) ++e;
    while (s < e && (unitAt(text, e - 1) == u':' || unitAt(text, e - 1) == u'.')) --e;

    Units token = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
    // "pkg:lib/x.txt" names lib/x.txt; a URL keeps its scheme and is refused below.
    if (token.find(u"://") == Units::npos) {
        if (const std::size_t colon = token.find(u':'); colon != Units::npos) {
            // Move the start along with the token, so that the returned range still covers exactly
            // its text.
            s += static_cast<std::int64_t>(colon) + 1;
            token = token.substr(colon + 1);
        }
    }
    // The offset must still lie in what is left: in "pkg:lib/x.txt" an offset on "pkg" yields
    // nothing, as does one on a trailing "." that was cut.
    if (token.empty() || p < s || p >= e) return std::nullopt;
    if (token.find(u"://") != Units::npos || token.front() == u'$' ||
        static_cast<std::int64_t>(token.size()) > kMaxPathToken)
        return std::nullopt;

    if (token.find(u'/') == Units::npos) {
        if (!hasGoodExtension(token)) return std::nullopt;
        // A bare name with one dot: "a.b.c" reads as member access, not a file.
        std::size_t pieces = 0;
        // Empty pieces do not count: "x.txt" has two and passes, "a.b.c" has three and is refused.
        // With no dot left, `at` becomes size + 1 and ends the loop.
        for (std::size_t at = 0; at <= token.size();) {
            std::size_t dot = token.find(u'.', at);
            if (dot == Units::npos) dot = token.size();
            if (dot > at) ++pieces;
            at = dot + 1;
        }
        if (pieces > 2) return std::nullopt;
    }
    return TextRange{s, e - s};
}

std::optional<std::string> pathToken(Units text, std::int64_t offset) {
    const auto range = pathTokenRange(text, offset);
    if (!range) return std::nullopt;
    return utf8Of(text, range->location, range->end());
}

LineColumn lineAndColumn(std::int64_t offset, Units text) {
    const auto end =
        static_cast<std::size_t>(std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(text.size())));
    const Units before = text.substr(0, end);
    const std::size_t lastFeed = before.rfind(u'\n');
    LineColumn at;
    at.line = 1 + std::count(before.begin(), before.end(), u'\n');
    at.column = static_cast<std::int64_t>(lastFeed == Units::npos ? end : end - lastFeed - 1);
    return at;
}

std::optional<DefinitionQuery> query(Units text, std::int64_t offset, const std::optional<std::string>& path,
                                     bool withPosition) {
    const auto len = static_cast<std::int64_t>(text.size());
    if (len == 0) return std::nullopt;
    // An offset at the end of the text looks at the last unit.
    const std::int64_t i = std::clamp<std::int64_t>(offset, 0, len - 1);
    // Where the file's rules say so, "$" is a letter of the name ($Registry,
    // core.$constructor), never a sigil.
    const bool dollarInNames = keepsDollarInNames(path);
    const auto inName = [dollarInNames](char16_t u) { return isNameCharacter(u) || (dollarInNames && u == u'$'); };
    std::int64_t held = 0;
    if (inName(unitAt(text, i))) {
        held = i;
    } else if (i > 0 && inName(unitAt(text, i - 1))) {
        held = i - 1;  // a cursor right after a word finds that word
    } else {
        return std::nullopt;
    }

    // The name becomes g to t, with t one past its last unit.
    std::int64_t g = held;
    while (g > 0 && inName(unitAt(text, g - 1))) --g;
    std::int64_t t = held + 1;
    while (t < len && inName(unitAt(text, t))) ++t;
    // Where the rules allow it, a closing "!" or "?" joins the name, but not as part of an
    // operator: "save!" is taken whole, while "x!=y" gives x.
    if ((unitAt(text, t) == u'!' || unitAt(text, t) == u'?') && (t + 1 == len || unitAt(text, t + 1) != u'=') &&
        endsNamesWithBangOrQuestion(path))
        ++t;
    // What starts with a digit is a number, not a name.
    if (isAsciiDigitUnit(unitAt(text, g))) return std::nullopt;

    // The anchor f: before a "$", namespace qualifiers and blanks; n is the
    // place before the blanks.
    const bool dollarName = g > 0 && unitAt(text, g - 1) == u'$';
    // When "$" is a letter of names the walk above has already taken it in, so dollarName is set
    // only for files where it is not.
    std::int64_t n = g;
    std::int64_t f = 0;
    bool reachedStart = false;
    if (dollarName) {
        n = g - 1;
    } else {
        // Each round steps over one "\" and the qualifier before it. In "new App\Models\User" g is
        // 15, and n goes to 8 and then to 4.
        while (unitAt(text, n - 1) == u'\\' && isNameCharacter(unitAt(text, n - 2))) {
            --n;
            while (n > 0 && isNameCharacter(unitAt(text, n - 1))) --n;
            if (n == 0) {
                // Nothing precedes the name, so f stays 0 and the tests below find no operator.
                reachedStart = true;
                break;
            }
        }
        if (!reachedStart && unitAt(text, n - 1) == u'\\') --n;  // a leading "\"
    }
    if (!reachedStart) {
        // Only spaces and tabs are skipped, so an operator at the end of the line before is not
        // seen.
        f = n;
        while (isBlankUnit(unitAt(text, f - 1))) --f;
    }

    SymbolAccess access = SymbolAccess::Plain;
    // Where the operator begins; the receiver is read leftwards from here.
    std::int64_t o = 0;
    if (unitAt(text, f - 2) == u'-' && unitAt(text, f - 1) == u'>') {
        access = SymbolAccess::Instance;
        o = unitAt(text, f - 3) == u'?' ? f - 3 : f - 2;  // "?->" is the null-safe arrow
    } else if (unitAt(text, f - 2) == u':' && unitAt(text, f - 1) == u':') {
        access = SymbolAccess::Static;
        o = f - 2;
    } else if (unitAt(text, f - 1) == u'.' && !hasNoDotMembers(path) &&
               (f - 2 < 0 || !isWhiteUnit(unitAt(text, f - 2)))) {
        // White space before the dot rules this out: "a.b" is a member access, "a . b" stays
        // plain.
        access = SymbolAccess::Instance;
        o = f - 1;
    } else if (f < n && f >= 3 && text.substr(static_cast<std::size_t>(f - 3), 3) == u"new" &&
               (f == 3 || (!isNameCharacter(unitAt(text, f - 4)) && unitAt(text, f - 4) != u'$'))) {
        // At least one blank must follow the word, and it must stand alone: "new Foo" counts,
        // "renew Foo" and "$new Foo" do not.
        access = SymbolAccess::New;
    }
    // "Foo::$bar" passes in any file; other names behind a "$" need the file's permission.
    if (dollarName && access != SymbolAccess::Static && !allowsDollarNames(path)) return std::nullopt;

    DefinitionQuery result;
    // Neither the qualifiers nor a "$" outside the name are included: "App\Models\User" gives
    // User.
    result.name = utf8Of(text, g, t);
    result.range = TextRange{g, t - g};
    result.context.path = path;
    result.context.access = access;
    if (access == SymbolAccess::Instance || access == SymbolAccess::Static) {
        // Line breaks are skipped here too, so a chained "->save" on its own line still finds the
        // receiver above.
        std::int64_t k = o;
        while (k > 0 && isWhiteUnit(unitAt(text, k - 1))) --k;
        std::int64_t s = k;
        while (s > 0 && inName(unitAt(text, s - 1))) --s;
        // After a call such as "f()->b" the unit before the operator is ")", so the receiver stays
        // unset.
        if (s < k) result.context.receiver = utf8Of(text, s, k);
    }
    // Computed only on request, since it counts line feeds from the start of the text.
    if (path && withPosition) {
        const LineColumn at = lineAndColumn(g, text);
        result.context.line = at.line;
        result.context.column = at.column;
    }
    // Asked at the start of the name, not at the cursor, so the whole name shares one answer.
    if (const auto range = pathTokenRange(text, g)) {
        result.pathRange = range;
        result.pathToken = utf8Of(text, range->location, range->end());
    }
    return result;
}

}  // namespace DefinitionResolver

std::int64_t utf16OffsetOfLine(std::int64_t line, std::int64_t column, std::u16string_view text) {
    const auto len = static_cast<std::int64_t>(text.size());
    std::size_t lineStart = 0;
    for (std::int64_t l = 1; l < line; ++l) {
        const std::size_t feed = text.find(u'\n', lineStart);
        if (feed == std::u16string_view::npos) return len;
        lineStart = feed + 1;
    }
    // The end of the line that begins there, its terminator included.
    std::size_t lineEnd = lineStart;
    // Lines are found by "\n" alone, but a column may not pass any of these terminators.
    while (lineEnd < text.size() && text[lineEnd] != u'\n' && text[lineEnd] != u'\r' && text[lineEnd] != 0x0085 &&
           text[lineEnd] != 0x2028 && text[lineEnd] != 0x2029)
        ++lineEnd;
    if (lineEnd < text.size())
        lineEnd += (text[lineEnd] == u'\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == u'\n') ? 2 : 1;
    const std::int64_t wanted = static_cast<std::int64_t>(lineStart) + std::max<std::int64_t>(column, 0);
    return std::min({wanted, static_cast<std::int64_t>(lineEnd), len});
}

}  // namespace tolvan
