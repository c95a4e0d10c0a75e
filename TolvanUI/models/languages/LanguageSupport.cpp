#include "TolvanUI/models/languages/LanguageSupport.h"

#include <algorithm>

#include <QLocale>

namespace tolvan::ui {
namespace {

bool languageSupportHas(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::optional<IndexActivity> LanguageSupport::languageStatus() const {
    auto names = [this](const std::vector<std::string>& ids) { return packNames(ids); };
    return IndexActivity::derive(roots(), symbolStatus(), installRequested(), installWatch(), names);
}

QString LanguageSupport::packNames(const std::vector<std::string>& ids) const {
    return IndexActivity::packNames(packs(), ids);
}

std::vector<std::string> LanguageSupport::installedPackIDs() const {
    return IndexActivity::installedPackIds(packs(), symbolStatus());
}

std::optional<LanguagePackInfo> LanguageSupport::packInfo(const std::string& id) const {
    for (const LanguagePackInfo& pack : packs())
        if (pack.id == id) return pack;
    return std::nullopt;
}

std::optional<QString> LanguageSupport::packDownloadSize(const std::vector<std::string>& ids) const {
    bool found = false;
    qint64 total = 0;
    for (const std::string& id : ids) {
        if (const auto pack = packInfo(id)) {
            found = true;
            total += pack->size;
        }
    }
    if (!found) return std::nullopt;
    return QLocale().formattedDataSize(total, 1, QLocale::DataSizeSIFormat);
}

const SymbolStatus* LanguageSupport::statusOf(const std::string& rootId) const {
    const auto& statuses = symbolStatus();
    const auto it = statuses.find(rootId);
    return it == statuses.end() ? nullptr : &it->second;
}

std::vector<std::string> LanguageSupport::neededPacks(const std::string& rootId) const {
    const SymbolStatus* status = statusOf(rootId);
    if (!status) return {};
    std::vector<std::string> ids;
    for (const std::string& id : status->suggested)
        if (!languageSupportHas(ids, id)) ids.push_back(id);
    // `missing` is a std::map, so its extensions come in plain string order.
    for (const auto& [extension, count] : status->missing) {
        if (const auto pack = languagePack(extension); pack && !languageSupportHas(ids, pack->id))
            ids.push_back(pack->id);
    }
    return ids;
}

std::vector<std::string> LanguageSupport::missingPacks(const std::vector<std::string>& ids) const {
    std::vector<std::string> missing;
    for (const std::string& id : ids) {
        const auto pack = packInfo(id);
        if (!pack || !pack->installed) missing.push_back(id);
    }
    return missing;
}

std::vector<std::string> LanguageSupport::rootsNeedingPack(const std::string& id) const {
    std::vector<std::string> names;
    for (const FileRoot& root : roots())
        if (languageSupportHas(neededPacks(root.id), id)) names.push_back(root.name);
    return names;
}

std::vector<FileRoot> LanguageSupport::indexedRoots() const {
    std::vector<FileRoot> indexed;
    for (const FileRoot& root : roots())
        if (statusOf(root.id)) indexed.push_back(root);
    return indexed;
}

}  // namespace tolvan::ui
