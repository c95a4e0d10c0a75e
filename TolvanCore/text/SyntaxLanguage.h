#pragma once
// The languages the highlighter knows, and the language of a file from its
// name. Plain enumeration; the functions are pure.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// `script` is JavaScript and TypeScript, `vue` single-file components (Vue and
// Svelte), `html` HTML, XML and template languages; `plain` is not highlighted.
enum class SyntaxLanguage {
    Sql,
    Php,
    Script,
    Vue,
    Json,
    Yaml,
    Css,
    Html,
    Swift,
    Python,
    Shell,
    Java,
    Kotlin,
    C,
    Cpp,
    Csharp,
    Go,
    Rust,
    Scala,
    Ruby,
    Lua,
    Elixir,
    Zig,
    Dart,
    Plain,
};

inline constexpr std::array<SyntaxLanguage, 25> kAllSyntaxLanguages = {
    SyntaxLanguage::Sql,    SyntaxLanguage::Php,    SyntaxLanguage::Script, SyntaxLanguage::Vue,
    SyntaxLanguage::Json,   SyntaxLanguage::Yaml,   SyntaxLanguage::Css,    SyntaxLanguage::Html,
    SyntaxLanguage::Swift,  SyntaxLanguage::Python, SyntaxLanguage::Shell,  SyntaxLanguage::Java,
    SyntaxLanguage::Kotlin, SyntaxLanguage::C,      SyntaxLanguage::Cpp,    SyntaxLanguage::Csharp,
    SyntaxLanguage::Go,     SyntaxLanguage::Rust,   SyntaxLanguage::Scala,  SyntaxLanguage::Ruby,
    SyntaxLanguage::Lua,    SyntaxLanguage::Elixir, SyntaxLanguage::Zig,    SyntaxLanguage::Dart,
    SyntaxLanguage::Plain,
};

// The raw value: the case name ("sql", ..., "plain").
std::string_view syntaxLanguageName(SyntaxLanguage language);
std::optional<SyntaxLanguage> syntaxLanguageFromName(std::string_view name);

// A file name or path to its language; unknown names are `plain`.
SyntaxLanguage syntaxLanguageForFileName(std::string_view fileName);
SyntaxLanguage syntaxLanguageForFileName(std::u16string_view fileName);

}  // namespace tolvan
