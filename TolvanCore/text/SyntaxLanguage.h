#pragma once
// The languages the highlighter knows, and the language of a file from its
// name. Plain enumeration; the functions are pure.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// One case per row of the language table (LanguageRows.inc), in its order;
// a row may stand for a family of languages (its title says which), and
// `plain` is not highlighted. The build writes the cases from the table
// (TolvanCore/CMakeLists.txt), so that this header, which most files include,
// changes only when a language comes or goes.
enum class SyntaxLanguage {
#define TOLVAN_SYNTAX_LANGUAGE(language) language,
#include "TolvanCore/text/SyntaxLanguageCases.inc"
#undef TOLVAN_SYNTAX_LANGUAGE
};

inline constexpr std::array kAllSyntaxLanguages = {
#define TOLVAN_SYNTAX_LANGUAGE(language) SyntaxLanguage::language,
#include "TolvanCore/text/SyntaxLanguageCases.inc"
#undef TOLVAN_SYNTAX_LANGUAGE
};

// The raw value: the case name ("sql", ..., "plain").
std::string_view syntaxLanguageName(SyntaxLanguage language);
std::optional<SyntaxLanguage> syntaxLanguageFromName(std::string_view name);
// What a person calls the language ("JS / TS", "C#", "Text").
std::string_view syntaxLanguageTitle(SyntaxLanguage language);
// The extensions (lower case, without the dot) that mean the language, in
// its row's order. The list is the table's own, which lives as long as the
// program, so a copy of it stays valid.
std::initializer_list<std::string_view> syntaxLanguageExtensions(SyntaxLanguage language);

// A file name or path to its language; unknown names are `plain`.
SyntaxLanguage syntaxLanguageForFileName(std::string_view fileName);
SyntaxLanguage syntaxLanguageForFileName(std::u16string_view fileName);

// The extension a Markdown code fence's language name (lower case) is
// coloured as, where a row names it among its fences; none otherwise.
std::optional<std::string_view> codeFenceExtension(std::string_view fenceName);
// Whether a Markdown code block of a fence's language name (lower case) runs
// as commands, where a row lists the name: whole as a script, or as the
// prompted lines of a transcript.
enum class CodeFenceRun { None, Script, Transcript };
CodeFenceRun codeFenceRun(std::string_view fenceName);

// How the name under a cursor is read in a file, from its extension (lower
// case, without the dot; "" for a file without one). The rows list the
// extensions each rule holds for.
struct NameRules {
    bool noDotMembers = false;        // "." reaches no member; "\" qualifies names
    bool dollarIsLetter = false;      // "$" is a letter of names, not a sigil
    bool dollarNames = false;         // a "$" name may be looked up
    bool bangOrQuestionEnds = false;  // names may end in "!" or "?"
    bool ignoresCase = false;         // type and function names ignore case (the row's own extensions)

    bool operator==(const NameRules&) const = default;
};
NameRules nameRulesForExtension(std::string_view extension);

// Whether the file card marks files of an extension (lower case, without
// the dot) with the source-code symbol.
bool showsAsSourceCode(std::string_view extension);

// Whether a <script> tag (its quotes made double) holds a `lang` value a row
// lists as typed, so the block is read with the typed pack.
bool marksTypedScript(std::string_view tag);

}  // namespace tolvan
