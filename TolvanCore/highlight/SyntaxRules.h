#pragma once
// The lexical rules of one language for the rule-driven scanner: word sets,
// comment markers, string forms and the switches for special lexical features.
// Every rule set is built once per process on first use and then only read, so
// the references handed out may be used from any thread.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanCore/text/WordSet.h"

namespace tolvan {

// How an open string ends.
struct SyntaxLongString {
    std::u16string close;
    bool escapes = false;  // a backslash skips the unit after it
    bool doubled = false;  // the first unit of `close` written twice stands for itself

    bool operator==(const SyntaxLongString&) const = default;
};

// One extra string syntax; `first` and `prefixed` follow from `open`.
struct SyntaxStringForm {
    std::u16string open;
    SyntaxLongString string;
    char16_t first = 0;
    bool prefixed = false;  // starts with "@" or an ASCII letter: taken only where no word goes on

    static SyntaxStringForm make(std::u16string open, SyntaxLongString string);
};

struct SyntaxRules {
    struct MarkerPair {
        std::u16string open;
        std::u16string close;
    };

    std::shared_ptr<const WordSet> keywords;
    bool caseInsensitive = false;
    std::vector<std::u16string> lineComments;
    std::optional<MarkerPair> blockComment;
    bool backtickStrings = false;
    bool multilineStrings = false;
    bool dollarVariables = false;
    bool dollarBraces = false;
    bool capitalTypes = false;
    std::shared_ptr<const WordSet> types;
    std::vector<SyntaxStringForm> stringForms;
    bool rawHashes = false;
    bool longBrackets = false;
    std::vector<std::u16string> lineStrings;
    std::optional<MarkerPair> lineStartComment;
    bool shortChars = false;
    bool preprocessor = false;
    std::optional<SyntaxToken::Kind> atWords;
    bool atoms = false;
    bool macros = false;
    std::shared_ptr<const WordSet> definers;

    // ASCII units at which some rule of this set may start (letters, digits,
    // quotes, marker starts). The scanner steps over every other ASCII unit
    // without testing the rules one by one. Derived from the fields above.
    std::array<bool, 128> startUnits{};

    // The rules of every language but `Sql`, `Html` and `Plain` (those give an
    // empty rule set); a row whose `rulesOf` names another gets that one's rules.
    static const SyntaxRules& forLanguage(SyntaxLanguage language);
    // SQL for one dialect family; Mysql and Mariadb share one rule set.
    static const SyntaxRules& sql(SQLDialect::Family family);
};

}  // namespace tolvan
