/*
 * Colours one line at a time: the language selects no tokens, the markup scanner or the
 * rule-driven scanner, and a component file chooses between the last two for each line. The rule
 * scanner first finishes what the previous line left open, then tries the rules tied to the line's
 * start, then walks the remaining units through an ordered chain of branches. A construct that
 * does not close on its line leaves its closing marker, quote or long-string form in `state`,
 * where the next call finds it, so lines must arrive in order.
 */
#include "TolvanCore/highlight/Highlighter.h"

#include "TolvanCore/highlight/MarkupScanner.h"
#include "TolvanCore/text/ScanUnits.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {

using namespace scan;

namespace {

using Kind = SyntaxToken::Kind;
constexpr std::size_t npos = std::u16string_view::npos;

// One line through the rule-driven scanner. Lives for one call only.
class RuleScanner {
public:
    RuleScanner(std::u16string_view line, const SyntaxRules& rules, Highlighter::State& state,
                const Highlighter::Identifiers& identifiers, std::u16string& lowerBuffer, std::vector<SyntaxToken>& out,
                SyntaxLanguage language, bool sql, SQLDialect::Family family)
        : u_(line),
          n_(line.size()),
          r_(rules),
          st_(state),
          ids_(identifiers),
          lower_(lowerBuffer),
          out_(out),
          css_(language == SyntaxLanguage::Css),
          json_(language == SyntaxLanguage::Json),
          yaml_(language == SyntaxLanguage::Yaml) {
        // In SQL a quote character may delimit a name instead of a string: double quotes for
        // Postgres and Sqlite, backticks for every family except Postgres. Outside SQL both flags
        // stay false.
        if (sql) {
            using F = SQLDialect::Family;
            dqIdent_ = family == F::Postgres || family == F::Sqlite;
            btIdent_ = family != F::Postgres;
        }
    }

    void run() {
        std::size_t i = 0;
        // Line-start rules run only if continueOpen consumed nothing, as a line that begins inside
        // a comment or string must not have its first units read as a key. A false from lineStart
        // means the whole line is already coloured.
        if (!continueOpen(i) && !lineStart(i)) return;
        mainLoop(i);
    }

private:
    void emit(std::size_t start, std::size_t end, Kind kind) {
        if (end > start)
            out_.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start), kind});
    }

    // Returns the index just after the close, or the line length with `found` false. With
    // `doubled` and a single quote as the close, `a''b'` steps over the pair at 1 and ends at the
    // quote at 4, giving 5.
    std::size_t longStringEnd(std::size_t from, const SyntaxLongString& ls, bool& found) const {
        const std::u16string_view close = ls.close;
        const char16_t first = close.empty() ? 0 : close.front();
        std::size_t j = from;
        while (j < n_) {
            const char16_t c = u_[j];
            // The escape and doubled tests come before the close test, or an escaped or doubled
            // quote would end the string. A backslash as the last unit moves j past the end, which
            // is why the line length and not j is returned below.
            if (ls.escapes && c == '\\') {
                j += 2;
            } else if (ls.doubled && c == first && j + 1 < n_ && u_[j + 1] == first) {
                j += 2;
            } else if (c == first && startsAt(u_, j, close)) {
                found = true;
                return j + close.size();
            } else {
                ++j;
            }
        }
        found = false;
        return n_;
    }

    // "[", k times "=", "[" at `at`: the index after it and k, or false.
    bool longBracketOpen(std::size_t at, std::size_t& after, std::size_t& level) const {
        // For `[==[` at 0 this gives level 2 and after 4. Both outputs are left untouched on
        // failure.
        if (at >= n_ || u_[at] != '[') return false;
        std::size_t j = at + 1;
        while (j < n_ && u_[j] == '=') ++j;
        if (j >= n_ || u_[j] != '[') return false;
        level = j - at - 1;
        after = j + 1;
        return true;
    }
    static std::u16string longBracketClose(std::size_t level) {
        std::u16string close = u"]";
        close.append(level, u'=');
        close.push_back(u']');
        return close;
    }

    // Step 1: what the previous line left open. Returns true when the rest of the
    // line goes straight to the main loop (line-start rules skipped).
    bool continueOpen(std::size_t& i) {
        std::size_t end = 0;
        if (st_.openComment) {
            const std::u16string& marker = *st_.openComment;
            // This kind of comment closes only on a line that starts with the marker, and that
            // line is coloured as comment to its end.
            if (r_.lineStartComment && r_.lineStartComment->close == marker) {
                emit(0, n_, Kind::Comment);
                if (startsAt(u_, 0, marker)) st_.openComment.reset();
                i = n_;
                return true;
            }
            const std::size_t at = findFrom(u_, 0, marker);
            end = at == npos ? n_ : at + marker.size();
            emit(0, end, Kind::Comment);
            if (at != npos) st_.openComment.reset();
        } else if (st_.openString) {
            bool found = false;
            end = quotedEnd(u_, 0, *st_.openString, found);
            emit(0, end, Kind::String);
            if (found) st_.openString.reset();
        } else if (st_.openLong) {
            bool found = false;
            end = longStringEnd(0, *st_.openLong, found);
            emit(0, end, Kind::String);
            if (found) st_.openLong.reset();
        }
        // An end of 0 means that nothing was open or the line is empty. An empty line leaves the
        // open construct in the state, so it carries on to the line after.
        if (end > 0) {
            i = end;
            return true;
        }
        return false;
    }

    // Step 2. Returns false when the line is done.
    bool lineStart(std::size_t& i) {
        if (r_.lineStartComment && startsAt(u_, 0, r_.lineStartComment->open)) {
            emit(0, n_, Kind::Comment);
            st_.openComment = r_.lineStartComment->close;
            return false;
        }
        if (!json_ && !yaml_) return true;
        std::size_t k = 0;
        while (k < n_ && (u_[k] == ' ' || u_[k] == '\t' || u_[k] == '-')) ++k;
        if (k < n_ && u_[k] == '"') {
            bool found = false;
            const std::size_t end = quotedEnd(u_, k + 1, '"', found);
            // A quoted string is a key only when a colon follows, after optional spaces; otherwise
            // it is left to the later rules. In `  "a" : 1` the key is 2 to 5 and scanning resumes
            // at 5.
            if (found && end < n_) {
                std::size_t m = end;
                while (m < n_ && u_[m] == ' ') ++m;
                if (m < n_ && u_[m] == ':') {
                    emit(k, end, Kind::Attribute);
                    i = end;
                    return true;
                }
            }
        }
        // An unquoted YAML key runs to the first colon: `- name: x` gives k 2 and a key from 2 to
        // 6. A `#` before the colon, or a space that ends the line or stands right before a colon,
        // means no key.
        if (yaml_) {
            for (std::size_t m = k; m < n_; ++m) {
                const char16_t c = u_[m];
                if (c == '#') break;
                if (c == ' ' && (m + 1 == n_ || u_[m + 1] == ':')) break;
                if (c == ':') {
                    if (m > k) {
                        emit(k, m, Kind::Attribute);
                        i = m;
                    }
                    break;
                }
            }
        }
        return true;
    }

    bool onlyBlanksBefore(std::size_t i) const {
        for (std::size_t k = 0; k < i; ++k)
            if (u_[k] != ' ' && u_[k] != '\t') return false;
        return true;
    }

    // Tells a call with type arguments from a comparison. In `f<A<B>>(x)` the second `>` closes
    // depth 1 and `(` follows, so it is a call; in `a < b; c` the semicolon rules it out. The
    // 60-unit limit bounds the work on a line with many `<`.
    bool genericCallAt(std::size_t at) const {
        int depth = 0;
        for (std::size_t m = at; m < n_ && m < at + 60; ++m) {
            const char16_t c = u_[m];
            if (c == '<') {
                ++depth;
            } else if (c == '>') {
                if (depth == 1) return m + 1 < n_ && u_[m + 1] == '(';
                --depth;
            } else if (c == '(' || c == ';' || c == '=') {
                return false;
            }
        }
        return false;
    }

    // The returned view points into the shared buffer and is overwritten by the next call, so use
    // or copy it at once. A unit above 127 sends the whole word through `lowercased` instead of
    // the ASCII loop.
    std::u16string_view lowerWord(std::u16string_view word) {
        bool ascii = true;
        lower_.resize(word.size());
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char16_t c = word[k];
            if (c > 127) ascii = false;
            lower_[k] = (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
        }
        if (!ascii) lower_ = lowercased(word);
        return lower_;
    }

    // The first test that matches decides the kind, so keywords and types win over known
    // identifiers, and those over the guesses from a parenthesis or a capital letter. A word that
    // matches nothing gets no token.
    void classify(std::size_t start, std::size_t end) {
        const std::u16string_view word = u_.substr(start, end - start);
        std::size_t k = end;
        while (k < n_ && u_[k] == ' ') ++k;
        const char16_t next = k < n_ ? u_[k] : 0;
        // The flag is taken and cleared before any return, so it reaches just the next word. Where
        // `def` is both keyword and definer, `def run` colours `run` as a function without needing
        // a parenthesis.
        const bool afterDefiner = afterDefiner_;
        afterDefiner_ = false;

        const bool isKeyword =
            r_.caseInsensitive ? r_.keywords->contains(lowerWord(word)) : r_.keywords->contains(word);
        if (isKeyword) {
            if (!r_.definers->empty() && r_.definers->contains(word)) afterDefiner_ = true;
            return emit(start, end, Kind::Keyword);
        }
        if (r_.types->contains(word)) return emit(start, end, Kind::Type);
        if (afterDefiner) return emit(start, end, Kind::Function);
        if (!ids_.empty()) {
            const auto it = ids_.find(std::u16string(lowerWord(word)));
            if (it != ids_.end()) return emit(start, end, it->second);
        }
        if (css_) {
            if (word.front() == '@') return emit(start, end, Kind::Keyword);
            if (next == ':') return emit(start, end, Kind::Attribute);
        }
        // Spaces before the parenthesis are allowed here, since `next` skips them; the macro test
        // below needs the `!` and its bracket directly after the word.
        if (next == '(' || (next == '<' && genericCallAt(k))) return emit(start, end, Kind::Function);
        if (r_.macros && end + 1 < n_ && u_[end] == '!' &&
            (u_[end + 1] == '(' || u_[end + 1] == '[' || u_[end + 1] == '{'))
            return emit(start, end, Kind::Function);
        if (r_.capitalTypes) {
            const char16_t f = word.front();
            if (f < 128 ? (f >= 'A' && f <= 'Z') : isUpperOrTitleCase(codePointAt(word, 0)))
                return emit(start, end, Kind::Type);
        }
    }

    // Step 3. Each branch either continues at a new offset or falls through to the
    // next rule; the order is the order of precedence.
    void mainLoop(std::size_t i) {
        while (i < n_) {
            const char16_t c = u_[i];
            // A quick exit for ASCII units that begin nothing in these rules. The branches below
            // are never tried for an ASCII unit whose `startUnits` entry is unset, so a new branch
            // needs its first unit marked there. Units from 128 up always go through the tests.
            if (c < 128 && !r_.startUnits[c]) {
                ++i;
                continue;
            }
            // Tested before line comments, because a `--` marker there would take the whole line.
            // In `--[[ note ]] x` the text starts at 4, the close is at 10 and the comment ends at
            // 12, so the rest is still scanned.
            if (r_.longBrackets && c == '-' && i + 1 < n_ && u_[i + 1] == '-') {
                std::size_t after = 0, level = 0;
                if (longBracketOpen(i + 2, after, level)) {
                    std::u16string close = longBracketClose(level);
                    const std::size_t at = findFrom(u_, after, close);
                    const std::size_t end = at == npos ? n_ : at + close.size();
                    emit(i, end, Kind::Comment);
                    if (at == npos) st_.openComment = std::move(close);
                    i = end;
                    continue;
                }
            }
            for (const auto& marker : r_.lineComments)
                if (marker.front() == c && startsAt(u_, i, marker)) return emit(i, n_, Kind::Comment);
            if (r_.blockComment && r_.blockComment->open.front() == c && startsAt(u_, i, r_.blockComment->open)) {
                const std::u16string& close = r_.blockComment->close;
                const std::size_t at = findFrom(u_, i + r_.blockComment->open.size(), close);
                const std::size_t end = at == npos ? n_ : at + close.size();
                emit(i, end, Kind::Comment);
                if (at == npos) st_.openComment = close;
                i = end;
                continue;
            }
            for (const auto& marker : r_.lineStrings)
                if (marker.front() == c && startsAt(u_, i, marker)) return emit(i, n_, Kind::String);
            // Extra string forms go before the plain quote branch, since an opener may start with
            // the same quote and would otherwise be read as a short string.
            if (stringForm(i)) continue;
            if (r_.rawHashes && rawString(i)) continue;
            if (r_.longBrackets && c == '[') {
                std::size_t after = 0, level = 0;
                if (longBracketOpen(i, after, level)) {
                    SyntaxLongString ls{longBracketClose(level), false, false};
                    bool found = false;
                    const std::size_t end = longStringEnd(after, ls, found);
                    emit(i, end, Kind::String);
                    if (!found) st_.openLong = std::move(ls);
                    i = end;
                    continue;
                }
            }
            // charLiteral consumes the apostrophe even when no literal follows, so in these
            // languages a lone one, as in `'a`, never opens a string.
            if (r_.shortChars && c == '\'') {
                i = charLiteral(i);
                continue;
            }
            if (r_.preprocessor && c == '#' && i + 1 < n_ && isNameStart(u_[i + 1]) && onlyBlanksBefore(i)) {
                i = directive(i);
                continue;
            }
            if (r_.atWords && c == '@') {
                std::size_t j = i + 1;
                if (j < n_ && u_[j] == '@') ++j;
                if (j < n_ && isNameStart(u_[j])) {
                    while (j < n_ && isNameUnit(u_[j])) ++j;
                    emit(i, j, *r_.atWords);
                    i = j;
                    continue;
                }
            }
            // The unit before the colon is checked so that `a:b` and `A::b` hold no atom. One
            // trailing `?` or `!` belongs to it: `:empty?` is a single token of 7 units.
            if (r_.atoms && c == ':' && i + 1 < n_ && isNameStart(u_[i + 1]) &&
                (i == 0 || (!isNameUnit(u_[i - 1]) && u_[i - 1] != ':'))) {
                std::size_t j = i + 1;
                while (j < n_ && isNameUnit(u_[j])) ++j;
                if (j < n_ && (u_[j] == '?' || u_[j] == '!')) ++j;
                emit(i, j, Kind::Number);
                i = j;
                continue;
            }
            if ((dqIdent_ && c == '"') || (btIdent_ && c == '`')) {
                i = quotedIdentifier(i);
                continue;
            }
            if (c == '"' || c == '\'' || (c == '`' && r_.backtickStrings)) {
                bool found = false;
                const std::size_t end = quotedEnd(u_, i + 1, c, found);
                emit(i, end, Kind::String);
                // An unclosed single or double quote ends with its line unless the language has
                // multi-line strings; an unclosed backtick string always carries over.
                if (!found && (c == '`' || r_.multilineStrings)) st_.openString = c;
                i = end;
                continue;
            }
            if (r_.dollarVariables && c == '$' && i + 1 < n_ &&
                (isNameStart(u_[i + 1]) || (r_.dollarBraces && u_[i + 1] == '{'))) {
                std::size_t j = i + 1;
                while (j < n_ && (isNameUnit(u_[j]) || (r_.dollarBraces && (u_[j] == '{' || u_[j] == '}')))) ++j;
                emit(i, j, Kind::Variable);
                i = j;
                continue;
            }
            // A digit after a name unit belongs to that name and starts no number. The run takes
            // letters and dots too, so `0x1F` and `1.5e3` are one token each.
            if (isDigit(c) && (i == 0 || !isNameUnit(u_[i - 1]))) {
                std::size_t j = i + 1;
                while (j < n_ && (isNameUnit(u_[j]) || u_[j] == '.')) ++j;
                emit(i, j, Kind::Number);
                i = j;
                continue;
            }
            if (css_ && c == '#' && i + 1 < n_ && isHexDigit(u_[i + 1])) {
                std::size_t j = i + 1;
                while (j < n_ && isHexDigit(u_[j])) ++j;
                emit(i, j, Kind::Number);
                i = j;
                continue;
            }
            if (isNameStart(c) || (css_ && (c == '@' || c == '-'))) {
                std::size_t j = i + 1;
                while (j < n_ && (isNameUnit(u_[j]) || (css_ && u_[j] == '-'))) ++j;
                classify(i, j);
                i = j;
                continue;
            }
            ++i;
        }
    }

    bool stringForm(std::size_t& i) {
        const char16_t c = u_[i];
        // The first form that fits wins, so a longer opener must stand before a shorter one that
        // is its prefix.
        for (const auto& form : r_.stringForms) {
            if (form.first != c || !startsAt(u_, i, form.open)) continue;
            if (form.prefixed && i > 0 && isNameUnit(u_[i - 1])) continue;
            bool found = false;
            const std::size_t end = longStringEnd(i + form.open.size(), form.string, found);
            emit(i, end, Kind::String);
            if (!found) st_.openLong = form.string;
            i = end;
            return true;
        }
        return false;
    }

    // The close must repeat the opener's number of `#`. For `br##"x"##` hashesFrom is 2, j stops
    // at 4 and the close is `"##`. Without the quote, as in `r#type`, it returns false and later
    // branches read the letters as a name.
    bool rawString(std::size_t& i) {
        const char16_t c = u_[i];
        if (!(c == 'r' || (c == 'b' && i + 1 < n_ && u_[i + 1] == 'r'))) return false;
        if (i > 0 && isNameUnit(u_[i - 1])) return false;
        std::size_t j = c == 'b' ? i + 2 : i + 1;
        const std::size_t hashesFrom = j;
        while (j < n_ && u_[j] == '#') ++j;
        if (j >= n_ || u_[j] != '"') return false;
        SyntaxLongString ls{u"\"", false, false};
        ls.close.append(j - hashesFrom, u'#');
        bool found = false;
        const std::size_t end = longStringEnd(j + 1, ls, found);
        emit(i, end, Kind::String);
        if (!found) st_.openLong = std::move(ls);
        i = end;
        return true;
    }

    std::size_t charLiteral(std::size_t i) {
        if (i + 1 < n_ && u_[i + 1] == '\\') {
            for (std::size_t j = i + 3; j <= i + 12 && j < n_; ++j)
                if (u_[j] == '\'') {
                    emit(i, j + 1, Kind::String);
                    return j + 1;
                }
            return i + 1;
        }
        if (i + 1 < n_) {
            const char16_t first = u_[i + 1];
            const std::size_t width =
                (first >= 0xD800 && first <= 0xDBFF && i + 2 < n_ && u_[i + 2] >= 0xDC00 && u_[i + 2] <= 0xDFFF) ? 2
                                                                                                                 : 1;
            const std::size_t close = i + 1 + width;
            if (close < n_ && u_[close] == '\'') {
                emit(i, close + 1, Kind::String);
                return close + 1;
            }
        }
        return i + 1;
    }

    std::size_t directive(std::size_t i) {
        std::size_t j = i + 1;
        while (j < n_ && isNameUnit(u_[j])) ++j;
        emit(i, j, Kind::Keyword);
        const bool include = startsAt(u_, i, u"#include") || startsAt(u_, i, u"#import");
        while (j < n_ && (u_[j] == ' ' || u_[j] == '\t')) ++j;
        // An angle-bracket path is coloured here as one string, while a quoted path is left to the
        // main loop. In `#include <a.h>` the keyword is 0 to 8 and the string 9 to 14.
        if (include && j < n_ && u_[j] == '<') {
            const std::size_t close = u_.find(u'>', j + 1);
            const std::size_t end = close == npos ? n_ : close + 1;
            emit(j, end, Kind::String);
            return end;
        }
        return j;
    }

    // Passes over a quoted SQL name as a whole, so keywords inside it are not coloured, and emits
    // a token only for a known identifier. An unclosed name runs to the line's end and puts
    // nothing in the state.
    std::size_t quotedIdentifier(std::size_t i) {
        const char16_t quote = u_[i];
        std::size_t j = i + 1;
        bool doubledQuote = false;
        while (j < n_) {
            if (u_[j] == quote) {
                if (j + 1 < n_ && u_[j + 1] == quote) {
                    doubledQuote = true;
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        const std::size_t end = j < n_ ? j + 1 : n_;
        if (!ids_.empty()) {
            std::u16string inner(u_.substr(i + 1, j - i - 1));
            // A doubled quote stands for one, so `"a""b"` is looked up as `a"b`.
            if (doubledQuote) {
                std::u16string single;
                for (std::size_t k = 0; k < inner.size(); ++k) {
                    single.push_back(inner[k]);
                    if (inner[k] == quote && k + 1 < inner.size() && inner[k + 1] == quote) ++k;
                }
                inner = std::move(single);
            }
            const auto it = ids_.find(lowercased(inner));
            if (it != ids_.end()) emit(i, end, it->second);
        }
        return end;
    }

    std::u16string_view u_;
    std::size_t n_;
    const SyntaxRules& r_;
    Highlighter::State& st_;
    const Highlighter::Identifiers& ids_;
    std::u16string& lower_;
    std::vector<SyntaxToken>& out_;
    bool css_, json_, yaml_;
    bool dqIdent_ = false, btIdent_ = false;
    bool afterDefiner_ = false;
};

}  // namespace

Highlighter::Highlighter(SyntaxLanguage language, Identifiers identifiers, SQLDialect dialect)
    : language(language), identifiers(std::move(identifiers)), dialect(dialect) {}

std::vector<SyntaxToken> Highlighter::tokens(std::u16string_view line) {
    std::vector<SyntaxToken> out;
    tokens(line, out);
    return out;
}

std::vector<SyntaxToken> Highlighter::tokens(std::string_view utf8Line) {
    // The converted text is a temporary that lasts until the call returns, which is enough because
    // the tokens hold offsets and not views.
    return tokens(std::u16string_view(utf16FromUtf8(utf8Line)));
}

void Highlighter::tokens(std::u16string_view line, std::vector<SyntaxToken>& out) {
    out.clear();
    switch (language) {
        case SyntaxLanguage::Plain: return;
        case SyntaxLanguage::Html: return markupTokens(line, out);
        case SyntaxLanguage::Vue: return vueTokens(line, out);
        default: return ruleTokens(line, language, out);
    }
}

// Appends to `out` without clearing it, so a direct caller with a reused buffer must clear it
// first. `rulesOf`, not the `language` member, picks the rules, which lets a component section use
// another language's rules with the same `state`.
void Highlighter::ruleTokens(std::u16string_view line, SyntaxLanguage rulesOf, std::vector<SyntaxToken>& out) {
    const bool sql = rulesOf == SyntaxLanguage::Sql;
    const SyntaxRules& rules = sql ? SyntaxRules::sql(dialect.family) : SyntaxRules::forLanguage(rulesOf);
    RuleScanner(line, rules, state, identifiers, lowerBuffer_, out, rulesOf, sql, dialect.family).run();
}

void Highlighter::markupTokens(std::u16string_view line, std::vector<SyntaxToken>& out) {
    MarkupScanner::tokens(line, state, out);
}

void Highlighter::vueTokens(std::u16string_view line, std::vector<SyntaxToken>& out) {
    const SyntaxLanguage scanner = MarkupScanner::componentScanner(line, state);
    if (scanner == SyntaxLanguage::Html) return markupTokens(line, out);
    return ruleTokens(line, scanner, out);
}

}  // namespace tolvan

// Equal states must hash alike, so only values that take part in `==` may enter here. Leaving a
// field out would merely cause more collisions.
std::size_t std::hash<tolvan::Highlighter::State>::operator()(const tolvan::Highlighter::State& s) const noexcept {
    std::size_t h = static_cast<std::size_t>(s.vueSection) * 31 + (s.inHTMLComment ? 7 : 0);
    if (s.openComment) h ^= std::hash<std::u16string>()(*s.openComment) + 0x9E3779B9;
    if (s.openString) h ^= (static_cast<std::size_t>(*s.openString) << 20) + 0x85EBCA6B;
    if (s.openLong)
        h ^= std::hash<std::u16string>()(s.openLong->close) * 3 + (s.openLong->escapes ? 1 : 0) +
             (s.openLong->doubled ? 2 : 0);
    return h;
}
