#include "TolvanCore/text/SyntaxLanguage.h"

#include <algorithm>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {

namespace {

constexpr std::array<std::string_view, 25> kSyntaxLanguageNames = {
    "sql", "php", "script", "vue", "json", "yaml",  "css",  "html", "swift",  "python", "shell", "java",  "kotlin",
    "c",   "cpp", "csharp", "go",  "rust", "scala", "ruby", "lua",  "elixir", "zig",    "dart",  "plain",
};

struct Extensions {
    SyntaxLanguage language;
    std::initializer_list<std::string_view> names;
};

const Extensions kExtensions[] = {
    {SyntaxLanguage::Sql, {"sql"}},
    {SyntaxLanguage::Php, {"php", "phtml"}},
    {SyntaxLanguage::Script, {"js", "mjs", "cjs", "jsx", "ts", "tsx", "mts", "cts"}},
    {SyntaxLanguage::Vue, {"vue", "svelte"}},
    {SyntaxLanguage::Json, {"json", "jsonc", "lock"}},
    {SyntaxLanguage::Yaml, {"yml", "yaml", "neon"}},
    {SyntaxLanguage::Css, {"css", "scss", "sass", "less"}},
    {SyntaxLanguage::Html, {"html", "htm", "xml", "svg", "xlf", "latte", "heex", "jinja", "jinja2", "j2"}},
    {SyntaxLanguage::Swift, {"swift"}},
    {SyntaxLanguage::Python, {"py", "pyi"}},
    {SyntaxLanguage::Shell, {"sh", "bash", "zsh", "ksh", "bats", "zsh-theme", "env"}},
    {SyntaxLanguage::Java, {"java"}},
    {SyntaxLanguage::Kotlin, {"kt", "kts"}},
    {SyntaxLanguage::C, {"c", "h"}},
    {SyntaxLanguage::Cpp, {"cpp", "cc", "cxx", "c++", "hpp", "hh", "hxx", "h++", "ipp", "inl"}},
    {SyntaxLanguage::Csharp, {"cs", "csx"}},
    {SyntaxLanguage::Go, {"go"}},
    {SyntaxLanguage::Rust, {"rs"}},
    {SyntaxLanguage::Scala, {"scala", "sc", "sbt"}},
    {SyntaxLanguage::Ruby, {"rb", "rake", "gemspec", "ru"}},
    {SyntaxLanguage::Lua, {"lua"}},
    {SyntaxLanguage::Elixir, {"ex", "exs"}},
    {SyntaxLanguage::Zig, {"zig", "zon"}},
    {SyntaxLanguage::Dart, {"dart"}},
};

}  // namespace

std::string_view syntaxLanguageName(SyntaxLanguage language) {
    return kSyntaxLanguageNames[static_cast<std::size_t>(language)];
}

std::optional<SyntaxLanguage> syntaxLanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < kSyntaxLanguageNames.size(); ++i)
        if (kSyntaxLanguageNames[i] == name) return static_cast<SyntaxLanguage>(i);
    return std::nullopt;
}

SyntaxLanguage syntaxLanguageForFileName(std::u16string_view fileName) {
    return syntaxLanguageForFileName(lowerUtf8(fileName));
}

SyntaxLanguage syntaxLanguageForFileName(std::string_view fileName) {
    // Only ASCII names ever match; full lower-casing keeps non-ASCII names
    // intact for the suffix tests.
    const std::string name = lowercased(fileName);
    if (name.ends_with(".blade.php") || name.ends_with(".twig")) return SyntaxLanguage::Html;

    const std::size_t slash = name.find_last_of('/');
    const std::string_view lastComponent =
        slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
    const std::size_t dot = lastComponent.find_last_of('.');
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : lastComponent.substr(dot + 1);
    if (!extension.empty())
        for (const Extensions& entry : kExtensions)
            if (std::find(entry.names.begin(), entry.names.end(), extension) != entry.names.end())
                return entry.language;

    if (name.ends_with("dockerfile") || name.ends_with(".env") || name.find(".env.") != std::string::npos)
        return SyntaxLanguage::Shell;
    for (std::string_view special : {"gemfile", "rakefile", "podfile", "brewfile", "vagrantfile", "guardfile"})
        if (lastComponent == special) return SyntaxLanguage::Ruby;
    return SyntaxLanguage::Plain;
}

}  // namespace tolvan
