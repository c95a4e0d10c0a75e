/*
 * Derives pack lookups, suggestions, the "Not indexed" text and install prompts from the values
 * passed in, without keeping state. Extensions are compared in lower case, with ASCII letters
 * folded by hand. The suggestions and the text both start from languageRulesTotals, so they rank
 * extensions alike, and missingPack puts the C++ header rule ahead of the general lookup.
 */
#include "TolvanUI/models/languages/LanguageRules.h"

#include <algorithm>
#include <utility>

#include <QStringList>

#include "TolvanCore/files/FileExtensions.h"

namespace tolvan::ui {
namespace {

std::string languageRulesLower(std::string text) {
    // Changes A to Z alone, whatever the locale, and leaves the bytes of UTF-8 sequences as they
    // are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// Extensions with their totals over every status, most files first, equal
// totals by extension.
std::vector<std::pair<std::string, std::int64_t>> languageRulesTotals(const LanguageRules::Statuses& statuses) {
    std::map<std::string, std::int64_t> totals;
    for (const auto& [root, status] : statuses) {
        for (const auto& [ext, count] : status.missing) {
            // Plain text needs no pack, so it must not take one of the few places in the
            // suggestions or the text.
            if (FileExtensions::isPlainText(ext)) continue;
            totals[ext] += count;
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> ordered(totals.begin(), totals.end());
    // The map hands over extensions in string order and the stable sort keeps it for ties. With
    // "py" at 7 and 5 in two roots and "rb" at 12 in one, both total 12 and "py" stays first.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return ordered;
}

}  // namespace

std::string LanguageRules::pathExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // The dot must lie past the first character of the last component. "src/a.TXT" has start 4 and
    // dot 5 and gives "txt"; "src/.env" has both at 4 and gives nothing, as does "a.b/Makefile",
    // whose dot lies in the folder name. A name ending in a dot also gives an empty text.
    if (dot == std::string::npos || dot <= start) return {};
    return languageRulesLower(path.substr(dot + 1));
}

std::optional<LanguagePackInfo> LanguageRules::languagePack(const Packs& packs, const std::string& extension) {
    const std::string wanted = languageRulesLower(extension);
    for (const LanguagePackInfo& pack : packs) {
        for (const std::string& listed : pack.extensions) {
            std::string ext = languageRulesLower(listed);
            // Only the listed side is trimmed: ".d.ts" becomes "d.ts" with its inner dot kept,
            // while an argument of ".py" would match no pack. An entry made of dots alone becomes
            // empty.
            const std::size_t first = ext.find_first_not_of('.');
            if (first == std::string::npos) ext.clear();
            else ext = ext.substr(first, ext.find_last_not_of('.') - first + 1);
            if (ext == wanted) return pack;
        }
    }
    return std::nullopt;
}

std::optional<LanguagePackInfo> LanguageRules::missingPack(const Packs& packs, const SymbolStatus& status,
                                                           const std::string& extension) {
    if (auto cpp = cppHeaderPack(packs, status, extension)) return cpp;
    return languagePack(packs, extension);
}

std::optional<LanguagePackInfo> LanguageRules::cppHeaderPack(const Packs& packs, const SymbolStatus& status,
                                                             const std::string& extension) {
    // `cppHeaders` is the one field of the status read here, which lets suggestedPacks pass in a
    // status with nothing else set.
    if (!status.cppHeaders || languageRulesLower(extension) != "h") return std::nullopt;
    const auto cpp = std::find_if(packs.begin(), packs.end(), [](const LanguagePackInfo& p) { return p.id == "cpp"; });
    if (cpp == packs.end()) return std::nullopt;
    return *cpp;
}

bool LanguageRules::isInstalled(const Packs& packs, const std::string& id) {
    return std::any_of(packs.begin(), packs.end(),
                       [&id](const LanguagePackInfo& p) { return p.id == id && p.installed; });
}

// Goes through the ranked extensions until the limit is reached. An extension without a pack, with
// an installed pack or with a pack already chosen uses up no place, so a less frequent one can
// move up.
std::vector<LanguagePackInfo> LanguageRules::suggestedPacks(const Packs& packs, const Statuses& statuses) {
    std::vector<LanguagePackInfo> out;
    for (const auto& [ext, total] : languageRulesTotals(statuses)) {
        if (static_cast<int>(out.size()) == kSuggestedPacks) break;
        // Headers lacking a pack in a root the box reads as C++ ask for C++.
        const bool cppHeaders = std::any_of(statuses.begin(), statuses.end(), [&ext](const auto& entry) {
            return entry.second.cppHeaders && entry.second.missing.contains(ext);
        });
        SymbolStatus reading;
        reading.cppHeaders = cppHeaders;
        auto pack = missingPack(packs, reading, ext);
        if (!pack || pack->installed) continue;
        if (std::find(out.begin(), out.end(), *pack) != out.end()) continue;
        out.push_back(std::move(*pack));
    }
    return out;
}

std::optional<std::string> LanguageRules::missingPackExtension(const Statuses& statuses, const std::string& rootId,
                                                               const std::string& path) {
    const std::string ext = pathExtension(path);
    if (ext.empty() || FileExtensions::isPlainText(ext) || FileExtensions::isPicture(ext)) return std::nullopt;
    // The path's extension is in lower case, so it is found only if the status lists it that way
    // too.
    const auto status = statuses.find(rootId);
    if (status == statuses.end() || !status->second.missing.contains(ext)) return std::nullopt;
    return ext;
}

std::optional<QString> LanguageRules::symbolStatusText(const Statuses& statuses) {
    const auto totals = languageRulesTotals(statuses);
    if (totals.empty()) return std::nullopt;
    QStringList parts;
    // Extensions after the third are left out of the text without a hint that there are more.
    for (std::size_t i = 0; i < totals.size() && static_cast<int>(i) < kNamedExtensions; ++i)
        parts << QString::number(totals[i].second) + QStringLiteral(" .") + QString::fromStdString(totals[i].first);
    return QStringLiteral("Not indexed: ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" files");
}

std::optional<PackPrompt> LanguageRules::packPrompt(const FileRoot& root, const Statuses& statuses, const Packs& packs,
                                                    const std::set<std::string>& declined) {
    const auto status = statuses.find(root.id);
    if (status == statuses.end()) return std::nullopt;
    PackPrompt prompt{root, {}};
    for (const std::string& id : status->second.suggested)
        if (!isInstalled(packs, id)) prompt.ids.push_back(id);
    // Compared once the ids are filled in, because a refusal counts for one particular offer; a
    // root whose offer has changed can be asked about again.
    if (prompt.ids.empty() || declined.contains(prompt.id())) return std::nullopt;
    return prompt;
}

}  // namespace tolvan::ui
