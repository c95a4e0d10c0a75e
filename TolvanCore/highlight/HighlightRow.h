#pragma once
// A language's highlighter rules as its row of the language table
// (TolvanCore/text/LanguageRows.inc) writes them: constants that SyntaxRules
// and LineComment turn into their own values. Read-only after static
// initialisation, so any thread may read them.

#include <initializer_list>
#include <optional>
#include <string_view>

#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan {

struct HighlightRow {
    using Words = std::initializer_list<std::string_view>;  // each a list like "if, else, for"
    using Markers = std::initializer_list<std::u16string_view>;

    // How an extra string form ends: a backslash skips the unit after it,
    // nothing is special, or the close's first unit written twice stands for
    // itself.
    enum class Ends { Escaping, Verbatim, Doubling };
    struct StringForm {
        std::u16string_view open;
        std::u16string_view close;
        Ends ends = Ends::Escaping;
    };

    // What toggling a line's comment writes: a marker before the text,
    // markers around it, the markers of the markup section at the caret, or
    // nothing at all.
    struct Toggle {
        enum class Kind { Line, Wrap, Markup, None };
        Kind kind = Kind::Line;
        std::u16string_view open = u"//";
        std::u16string_view close;
    };

    std::string_view rulesOf;  // the language whose rules these are, by name (empty: the row's own)
    std::string_view wordsOf;  // the language whose keywords and types come before these, by name
    Words keywords;
    Words types;
    Words definers;  // words after which a name is a function's
    Markers lineComments;
    bool blockComments = false;  // "/*" to "*/"
    bool caseInsensitive = false;
    bool backtickStrings = false;
    bool multilineStrings = false;
    bool dollarVariables = false;
    bool dollarBraces = false;  // with dollarVariables: "${...}" is a variable too
    bool capitalTypes = false;
    bool rawHashes = false;
    bool longBrackets = false;
    bool shortChars = false;
    bool preprocessor = false;
    bool atoms = false;
    bool macros = false;
    std::initializer_list<StringForm> stringForms;
    Markers lineStrings;
    std::u16string_view lineStartOpen;  // a comment from a line starting with this
    std::u16string_view lineStartClose;
    std::optional<SyntaxToken::Kind> atWords;  // what "@name" is
    Toggle toggle;

    static const HighlightRow& of(SyntaxLanguage language);
};

}  // namespace tolvan
