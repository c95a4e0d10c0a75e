#pragma once
// The languages the highlighter knows, and the language of a file from its
// name. Plain enumeration; the functions are pure.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// One case per row of the language table (LanguageRows.inc), in its order:
// `script` is JavaScript and TypeScript, `vue` single-file components (Vue and
// Svelte), `html` HTML, XML and template languages; `plain` is not highlighted.
enum class SyntaxLanguage {
#define TOLVAN_LANGUAGE(language, ...) language,
#include "TolvanCore/text/LanguageRows.inc"
#undef TOLVAN_LANGUAGE
};

inline constexpr std::array kAllSyntaxLanguages = {
#define TOLVAN_LANGUAGE(language, ...) SyntaxLanguage::language,
#include "TolvanCore/text/LanguageRows.inc"
#undef TOLVAN_LANGUAGE
};

// The raw value: the case name ("sql", ..., "plain").
std::string_view syntaxLanguageName(SyntaxLanguage language);
std::optional<SyntaxLanguage> syntaxLanguageFromName(std::string_view name);
// What a person calls the language ("JS / TS", "C#", "Text").
std::string_view syntaxLanguageTitle(SyntaxLanguage language);

// A file name or path to its language; unknown names are `plain`.
SyntaxLanguage syntaxLanguageForFileName(std::string_view fileName);
SyntaxLanguage syntaxLanguageForFileName(std::u16string_view fileName);

}  // namespace tolvan
