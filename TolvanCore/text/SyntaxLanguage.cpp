#include "TolvanCore/text/SyntaxLanguage.h"

#include <algorithm>
#include <initializer_list>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {

namespace {

struct FenceName {
    std::string_view name;
    std::string_view extension;
};

// The extensions a row's name rules hold for, and the rules.
struct NameReading {
    std::initializer_list<std::string_view> extensions;
    bool noDotMembers = false;
    bool dollarIsLetter = false;
    bool dollarNames = false;
    bool bangOrQuestionEnds = false;
};

// The files that mean a language: by extension (lower case, without the
// dot) and by whole lower-cased file name; the code-fence names that mean
// it, and those whose blocks run as commands, as a script or as the prompted
// lines of a transcript; how names are read in its files; whether its type and function names
// ignore case in files of its own extensions; the extensions shown as source
// code; the endings of a lower-cased name that decide before its extension;
// the `lang` values of a typed script block; the endings and pieces of a
// name that decide when its extension did not.
struct LanguageFiles {
    std::initializer_list<std::string_view> extensions;
    std::initializer_list<std::string_view> fileNames;
    std::initializer_list<FenceName> fences;
    std::initializer_list<std::string_view> scriptFences;
    std::initializer_list<std::string_view> transcriptFences;
    NameReading names;
    bool namesIgnoreCase = false;
    std::initializer_list<std::string_view> codeIcon;
    std::initializer_list<std::string_view> endings;
    std::initializer_list<std::string_view> typedScripts;
    std::initializer_list<std::string_view> lateEndings;
    std::initializer_list<std::string_view> pieces;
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

// The cases the build took from the table, against the rows: each row's case
// is its place.
constexpr SyntaxLanguage kRowCases[] = {
#define TOLVAN_LANGUAGE(language, ...) SyntaxLanguage::language,
#include "TolvanCore/text/LanguageRows.inc"
#undef TOLVAN_LANGUAGE
};
constexpr bool casesInRowOrder() {
    for (std::size_t i = 0; i < std::size(kRowCases); ++i)
        if (kRowCases[i] != static_cast<SyntaxLanguage>(i)) return false;
    return std::size(kRowCases) == kAllSyntaxLanguages.size();
}
static_assert(casesInRowOrder(), "SyntaxLanguageCases.inc lists the language table's cases in its order");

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

std::initializer_list<std::string_view> syntaxLanguageExtensions(SyntaxLanguage language) {
    return kLanguageNames[static_cast<std::size_t>(language)].files.extensions;
}

SyntaxLanguage syntaxLanguageForFileName(std::u16string_view fileName) {
    return syntaxLanguageForFileName(lowerUtf8(fileName));
}

SyntaxLanguage syntaxLanguageForFileName(std::string_view fileName) {
    // Only ASCII names ever match; full lower-casing keeps non-ASCII names
    // intact for the suffix tests.
    const std::string name = lowercased(fileName);
    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i)
        for (const std::string_view ending : kLanguageNames[i].files.endings)
            if (name.ends_with(ending)) return static_cast<SyntaxLanguage>(i);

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

    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i) {
        for (const std::string_view ending : kLanguageNames[i].files.lateEndings)
            if (name.ends_with(ending)) return static_cast<SyntaxLanguage>(i);
        for (const std::string_view piece : kLanguageNames[i].files.pieces)
            if (name.find(piece) != std::string::npos) return static_cast<SyntaxLanguage>(i);
    }
    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i) {
        const auto& names = kLanguageNames[i].files.fileNames;
        if (std::find(names.begin(), names.end(), lastComponent) != names.end()) return static_cast<SyntaxLanguage>(i);
    }
    return SyntaxLanguage::Plain;
}

std::optional<std::string_view> codeFenceExtension(std::string_view fenceName) {
    for (const LanguageNames& row : kLanguageNames)
        for (const FenceName& fence : row.files.fences)
            if (fence.name == fenceName) return fence.extension;
    return std::nullopt;
}

CodeFenceRun codeFenceRun(std::string_view fenceName) {
    for (const LanguageNames& row : kLanguageNames) {
        const auto& transcripts = row.files.transcriptFences;
        if (std::find(transcripts.begin(), transcripts.end(), fenceName) != transcripts.end())
            return CodeFenceRun::Transcript;
        const auto& scripts = row.files.scriptFences;
        if (std::find(scripts.begin(), scripts.end(), fenceName) != scripts.end()) return CodeFenceRun::Script;
    }
    return CodeFenceRun::None;
}

NameRules nameRulesForExtension(std::string_view extension) {
    NameRules rules;
    for (const LanguageNames& row : kLanguageNames) {
        const NameReading& names = row.files.names;
        if (std::find(names.extensions.begin(), names.extensions.end(), extension) != names.extensions.end()) {
            rules.noDotMembers = rules.noDotMembers || names.noDotMembers;
            rules.dollarIsLetter = rules.dollarIsLetter || names.dollarIsLetter;
            rules.dollarNames = rules.dollarNames || names.dollarNames;
            rules.bangOrQuestionEnds = rules.bangOrQuestionEnds || names.bangOrQuestionEnds;
        }
        const auto& own = row.files.extensions;
        if (row.files.namesIgnoreCase && std::find(own.begin(), own.end(), extension) != own.end())
            rules.ignoresCase = true;
    }
    return rules;
}

bool showsAsSourceCode(std::string_view extension) {
    for (const LanguageNames& row : kLanguageNames)
        if (std::find(row.files.codeIcon.begin(), row.files.codeIcon.end(), extension) != row.files.codeIcon.end())
            return true;
    return false;
}

bool marksTypedScript(std::string_view tag) {
    for (const LanguageNames& row : kLanguageNames)
        for (const std::string_view lang : row.files.typedScripts)
            if (tag.find("lang=\"" + std::string(lang) + '"') != std::string_view::npos) return true;
    return false;
}

}  // namespace tolvan
