/*
 * Arranges packs for display and works out which of them can be installed together. sections
 * groups and sorts the packs, and each resulting section can be passed to installAllCandidates,
 * whose ids showsInstallAll then checks against the installs under way. summaryInstall takes the
 * other route, from a root's status through LanguageAnswers.
 */
#include "TolvanUI/models/languages/LanguageSections.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include <QCollator>

#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"

namespace tolvan::ui {

std::vector<LanguageSection> LanguageSections::sections(const std::vector<LanguagePackInfo>& packs) {
    std::map<std::string, std::vector<LanguagePackInfo>> groups;
    for (const LanguagePackInfo& pack : packs) groups[pack.bundle].push_back(pack);

    // The spelling must equal the packs' `bundle` text exactly; a bundle written otherwise is
    // treated as an extra one and placed after these.
    static const std::array<std::string, 5> kFixed = {"web", "mobile & games", "systems", "data", "other"};
    std::vector<std::string> order(kFixed.begin(), kFixed.end());
    // std::map keys come in byte order, which is Unicode scalar order for UTF-8.
    for (const auto& [bundle, group] : groups)
        if (std::find(kFixed.begin(), kFixed.end(), bundle) == kFixed.end()) order.push_back(bundle);

    // Numeric mode compares runs of digits as numbers, so "Lua 5.2" comes before "Lua 5.10".
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<LanguageSection> result;
    for (const std::string& bundle : order) {
        const auto it = groups.find(bundle);
        // A fixed bundle without packs gets no section.
        if (it == groups.end()) continue;
        std::vector<LanguagePackInfo> sorted = it->second;
        // Names the collator holds equal, such as two differing only in case, stay in pack list
        // order.
        std::stable_sort(
            sorted.begin(), sorted.end(), [&collator](const LanguagePackInfo& a, const LanguagePackInfo& b) {
                return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
            });
        result.push_back({bundle, std::move(sorted)});
    }
    return result;
}

QString LanguageSections::title(const std::string& bundle) {
    QString text = QString::fromStdString(bundle);
    bool wordStart = true;
    for (QChar& c : text) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            // Only the first character of a word changes, so capitals further in survive. A sign
            // such as "&" counts as the word's start and stays as it is.
            c = c.toUpper();
            wordStart = false;
        }
    }
    return text;
}

std::vector<std::string> LanguageSections::installAllCandidates(const LanguageSection& section) {
    std::vector<std::string> ids;
    for (const LanguagePackInfo& pack : section.packs)
        if (!pack.installed) ids.push_back(pack.id);
    return ids;
}

bool LanguageSections::showsInstallAll(const LanguageControls& support, const std::vector<std::string>& candidates) {
    if (candidates.size() < 2) return false;
    // A pack being installed is still a candidate until the list shows it as installed, so the ids
    // alone cannot tell that work is under way.
    return std::none_of(candidates.begin(), candidates.end(),
                        [&support](const std::string& id) { return support.isInstallingPack(id); });
}

std::vector<std::string> LanguageSections::summaryInstall(const LanguageControls& support, const std::string& rootId) {
    const SymbolStatus* status = LanguageAnswers::statusOf(support, rootId);
    // An empty list therefore also stands for a root whose status is unknown.
    if (!status) return {};
    return LanguageAnswers::missingPacks(support, status->suggested);
}

}  // namespace tolvan::ui
