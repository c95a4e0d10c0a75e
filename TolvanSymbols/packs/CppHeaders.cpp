#include "TolvanSymbols/packs/CppHeaders.h"

#include <array>
#include <cctype>

#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"

namespace tolvan::CppHeaders {
namespace {

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether `word` starts a line at `at` (after blanks) and ends there as a word.
bool startsLine(std::string_view text, std::size_t at, std::string_view word) {
    std::size_t before = at;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
    if (before > 0 && text[before - 1] != '\n') return false;
    const std::size_t after = at + word.size();
    return after < text.size() && !isWordByte(text[after]);
}

// The first non-blank byte after a word, or 0 at the end.
char nextByte(std::string_view text, std::size_t from) {
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    return from < text.size() ? text[from] : '\0';
}

}  // namespace

bool isAmbiguousHeader(std::string_view path) {
    const std::string extension = LanguagePacks::extensionOf(path);
    return extension == "h" || extension == "H";
}

bool isCppSourcePath(std::string_view path) {
    static constexpr std::array<std::string_view, 9> kExtensions = {"cpp", "cc",  "cxx", "c++", "hpp",
                                                                    "hh",  "hxx", "ipp", "tpp"};
    const std::string extension = LanguagePacks::extensionOf(path);
    for (std::string_view known : kExtensions)
        if (extension == known) return true;
    return false;
}

bool textIsCpp(std::string_view text) {
    if (text.find("extern \"C\"") != std::string_view::npos) return true;
    for (const std::string_view word :
         {std::string_view("class"), std::string_view("namespace"), std::string_view("template")})
        for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
            if (!startsLine(text, at, word)) continue;
            const char next = nextByte(text, at + word.size());
            // `class Name`, `namespace name {` or `namespace {`, `template <`.
            if (word == "template"    ? next == '<'
                : word == "namespace" ? next == '{' || isWordByte(next)
                                      : isWordByte(next))
                return true;
        }
    return false;
}

const LanguagePack* reading(const LanguagePack* byExtension, std::string_view path, std::string_view text,
                            bool rootHoldsCpp) {
    if (byExtension == nullptr || !isAmbiguousHeader(path)) return byExtension;
    if (!rootHoldsCpp && !textIsCpp(text)) return byExtension;
    const LanguagePack* cpp = LanguagePacks::pack("cpp");
    return cpp != nullptr && cpp->isAvailable() ? cpp : byExtension;
}

}  // namespace tolvan::CppHeaders
