#pragma once
// A line-state syntax highlighter: one line of text in, its coloured ranges out,
// with what is still open at the line's end (a block comment, a string, an HTML
// comment, the component section) kept in `state` for the next line. Feed the
// lines of one text in order; save and restore `state` to restart at any line.
// A plain value: each text view owns its own; no shared mutable state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TolvanCore/highlight/SyntaxRules.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan {

class Highlighter {
public:
    using LongString = SyntaxLongString;
    enum class VueSection : std::uint8_t { Unknown, Template, Script, Style };

    struct State {
        std::optional<std::u16string> openComment;  // close marker of an open comment
        bool inHTMLComment = false;
        std::optional<char16_t> openString;  // quote of an open quoted string
        std::optional<LongString> openLong;
        VueSection vueSection = VueSection::Unknown;

        bool operator==(const State&) const = default;
    };

    // Keys are lower-case; words are lower-cased before they are looked up.
    using Identifiers = std::unordered_map<std::u16string, SyntaxToken::Kind>;

    explicit Highlighter(SyntaxLanguage language, Identifiers identifiers = {}, SQLDialect dialect = {});

    SyntaxLanguage language;
    Identifiers identifiers;
    SQLDialect dialect;  // only read for `Sql`
    State state;

    // The tokens of the next line (without its terminator), in increasing start
    // order; offsets are UTF-16 units from the line start.
    std::vector<SyntaxToken> tokens(std::u16string_view line);
    // The same into a caller's buffer (cleared first), so a long text needs no
    // allocation per line.
    void tokens(std::u16string_view line, std::vector<SyntaxToken>& out);
    // UTF-8 entry; the offsets are still UTF-16 units of the line.
    std::vector<SyntaxToken> tokens(std::string_view utf8Line);

    // The three scanners behind `tokens`, for callers that dispatch themselves.
    void ruleTokens(std::u16string_view line, SyntaxLanguage rulesOf, std::vector<SyntaxToken>& out);
    void markupTokens(std::u16string_view line, std::vector<SyntaxToken>& out);
    void vueTokens(std::u16string_view line, std::vector<SyntaxToken>& out);

private:
    std::u16string lowerBuffer_;  // reused for case-insensitive look-ups
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::Highlighter::State> {
    std::size_t operator()(const tolvan::Highlighter::State& s) const noexcept;
};
