#pragma once
// What the language views derive from the window's language support: the
// status bar's line, the installed and needed packs, the download sizes and
// the roots the box has reported on. Computed from the model's reads every
// time they are asked, so they never go stale. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/window/IndexActivity.h"

namespace tolvan::ui {

class LanguageControls;

class LanguageAnswers {
public:
    // The status bar's line: installs asked for or followed, then indexing.
    // A root whose last read failed is unknown, so its last work is not shown.
    static std::optional<IndexActivity> languageStatus(const LanguageControls& support);
    static std::vector<std::string> installedPackIDs(const LanguageControls& support);
    static std::optional<LanguagePackInfo> packInfo(const LanguageControls& support, const std::string& id);
    // The summed download size as a decimal file size; none when no id is known.
    static std::optional<QString> packDownloadSize(const LanguageControls& support,
                                                   const std::vector<std::string>& ids);
    // Suggested packs first, then the packs of the extensions no pack reads.
    static std::vector<std::string> neededPacks(const LanguageControls& support, const std::string& rootId);
    // Of those, the ones the pack list lacks or shows as not installed.
    static std::vector<std::string> missingPacks(const LanguageControls& support, const std::vector<std::string>& ids);
    static std::vector<std::string> rootsNeedingPack(const LanguageControls& support, const std::string& id);
    // The project's roots the box has reported on, or whose read failed, in order.
    static std::vector<FileRoot> indexedRoots(const LanguageControls& support);
    // The root's last status; none when the box never gave one or the last read failed.
    static const SymbolStatus* statusOf(const LanguageControls& support, const std::string& rootId);
};

}  // namespace tolvan::ui
