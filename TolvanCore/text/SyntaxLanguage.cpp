#include "TolvanCore/text/SyntaxLanguage.h"

#include <algorithm>
#include <initializer_list>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {

namespace {

// The files that mean a language: by extension (lower case, without the
// dot) and by whole lower-cased file name.
struct LanguageFiles {
    std::initializer_list<std::string_view> extensions;
    std::initializer_list<std::string_view> fileNames;
};

struct LanguageNames {
    std::string_view name;
    std::string_view title;
    LanguageFiles files;
};

#define TOLVAN_UNPAREN(...) __VA_ARGS__
#define TOLVAN_LANGUAGE(language, name, title, files, highlight, packs) {name, title, {TOLVAN_UNPAREN files}},
const LanguageNames kLanguageNames[] = {
#include "TolvanCore/text/LanguageRows.inc"
};
#undef TOLVAN_LANGUAGE
#undef TOLVAN_UNPAREN

static_assert(std::size(kLanguageNames) == kAllSyntaxLanguages.size());

}  // namespace

std::string_view syntaxLanguageName(SyntaxLanguage language) {
    return kLanguageNames[static_cast<std::size_t>(language)].name;
}

std::optional<SyntaxLanguage> syntaxLanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i)
        if (kLanguageNames[i].name == name) return static_cast<SyntaxLanguage>(i);
    return std::nullopt;
}

std::string_view syntaxLanguageTitle(SyntaxLanguage language) {
    return kLanguageNames[static_cast<std::size_t>(language)].title;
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
        for (std::size_t i = 0; i < std::size(kLanguageNames); ++i) {
            const auto& names = kLanguageNames[i].files.extensions;
            if (std::find(names.begin(), names.end(), extension) != names.end()) return static_cast<SyntaxLanguage>(i);
        }

    if (name.ends_with("dockerfile") || name.ends_with(".env") || name.find(".env.") != std::string::npos)
        return SyntaxLanguage::Shell;
    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i) {
        const auto& names = kLanguageNames[i].files.fileNames;
        if (std::find(names.begin(), names.end(), lastComponent) != names.end()) return static_cast<SyntaxLanguage>(i);
    }
    return SyntaxLanguage::Plain;
}

}  // namespace tolvan
