/*
 * Turns the packs, statuses and read errors held by a LanguageControls into plain answers, keeping
 * no state between calls. Questions about what a root needs go through statusOf, which hides a
 * status whose last read failed; neededPacks builds on it, and rootsNeedingPack runs neededPacks
 * for each root. missingPacks then narrows a list of ids by the pack list, while the activity line
 * and the installed ids are worked out by IndexActivity.
 */
#include "TolvanUI/models/languages/LanguageAnswers.h"

#include <algorithm>

#include <QLocale>

#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageRules.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"

namespace tolvan::ui {
namespace {

bool languageAnswersHas(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::optional<IndexActivity> LanguageAnswers::languageStatus(const LanguageControls& support) {
    // Holds `support` by reference, so it may be called only while that object lives.
    auto names = [&support](const std::vector<std::string>& ids) { return support.packNames(ids); };
    return IndexActivity::derive(support.roots(), support.currentSymbolStatus(), support.installRequested(),
                                 support.installWatch(), names);
}

std::vector<std::string> LanguageAnswers::installedPackIDs(const LanguageControls& support) {
    return IndexActivity::installedPackIds(support.packs(), support.symbolStatus());
}

std::optional<LanguagePackInfo> LanguageAnswers::packInfo(const LanguageControls& support, const std::string& id) {
    for (const LanguagePackInfo& pack : support.packs())
        if (pack.id == id) return pack;
    return std::nullopt;
}

// Unknown ids are skipped and an id given twice is counted twice. Sizes of 1,200,000 and 300,000
// add up to 1,500,000, which an English locale shows as "1.5 MB".
std::optional<QString> LanguageAnswers::packDownloadSize(const LanguageControls& support,
                                                         const std::vector<std::string>& ids) {
    // Kept apart from the total, so a known pack of size 0 still gives a text.
    bool found = false;
    qint64 total = 0;
    for (const std::string& id : ids) {
        if (const auto pack = packInfo(support, id)) {
            found = true;
            total += pack->size;
        }
    }
    if (!found) return std::nullopt;
    return QLocale().formattedDataSize(total, 1, QLocale::DataSizeSIFormat);
}

const SymbolStatus* LanguageAnswers::statusOf(const LanguageControls& support, const std::string& rootId) {
    // Asked first because a failed read leaves the older status in the map, where the lookup below
    // would still find it.
    if (support.statusError(rootId)) return nullptr;
    const auto& statuses = support.symbolStatus();
    const auto it = statuses.find(rootId);
    return it == statuses.end() ? nullptr : &it->second;
}

// With `cppHeaders` set, "cpp" suggested and both "h" and "py" missing, "h" leads to the C++ pack,
// which is already listed, so only the pack for "py" is added. Installed packs are not filtered
// out here.
std::vector<std::string> LanguageAnswers::neededPacks(const LanguageControls& support, const std::string& rootId) {
    const SymbolStatus* status = statusOf(support, rootId);
    if (!status) return {};
    std::vector<std::string> ids;
    for (const std::string& id : status->suggested)
        if (!languageAnswersHas(ids, id)) ids.push_back(id);
    // `missing` is a std::map, so its extensions come in plain string order.
    for (const auto& [extension, count] : status->missing) {
        // The C++ rule goes first: the plain lookup knows nothing of the root and could give ".h"
        // to another pack.
        auto pack = LanguageRules::cppHeaderPack(support.packs(), *status, extension);
        if (!pack) pack = support.languagePack(extension);
        if (pack && !languageAnswersHas(ids, pack->id)) ids.push_back(pack->id);
    }
    return ids;
}

std::vector<std::string> LanguageAnswers::missingPacks(const LanguageControls& support,
                                                       const std::vector<std::string>& ids) {
    std::vector<std::string> missing;
    for (const std::string& id : ids)
        if (!LanguageRules::isInstalled(support.packs(), id)) missing.push_back(id);
    return missing;
}

// Gives display names, not ids, so two roots with the same name appear twice. A root without a
// usable status needs nothing here.
std::vector<std::string> LanguageAnswers::rootsNeedingPack(const LanguageControls& support, const std::string& id) {
    std::vector<std::string> names;
    for (const FileRoot& root : support.roots())
        if (languageAnswersHas(neededPacks(support, root.id), id)) names.push_back(root.name);
    return names;
}

std::vector<FileRoot> LanguageAnswers::indexedRoots(const LanguageControls& support) {
    std::vector<FileRoot> indexed;
    for (const FileRoot& root : support.roots())
        if (support.symbolStatus().contains(root.id) || support.statusError(root.id)) indexed.push_back(root);
    return indexed;
}

}  // namespace tolvan::ui
