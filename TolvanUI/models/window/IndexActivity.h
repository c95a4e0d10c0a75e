#pragma once
// The one line that says what the box does with the languages of the
// window's project: installing packs outranks indexing, and the first busy
// root in project order names the line while the others are only counted
// ("Indexing api · 1,200 / 4,800 +2"). Also the installed packs the index
// popover lists. Pure; any thread.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/scope/languages/InstallWatch.h"

namespace tolvan::ui {

struct IndexActivity {
    QString text;
    std::optional<double> fraction;  // none: indeterminate
    bool operator==(const IndexActivity&) const = default;

    // `packNames` writes pack ids as their display names, joined with ", ".
    using PackNames = std::function<QString(const std::vector<std::string>& ids)>;

    static std::optional<IndexActivity> derive(const std::vector<FileRoot>& roots,
                                               const std::map<std::string, SymbolStatus>& statuses,
                                               const std::set<std::string>& installRequested,
                                               const std::optional<InstallWatch>& watch, const PackNames& packNames);
    // Names from the pack list, ids the list does not hold as they are.
    static QString packNames(const std::vector<LanguagePackInfo>& packs, const std::vector<std::string>& ids);
    // The installed packs in list order; with none, the packs any status
    // names, sorted.
    static std::vector<std::string> installedPackIds(const std::vector<LanguagePackInfo>& packs,
                                                     const std::map<std::string, SymbolStatus>& statuses);
};

}  // namespace tolvan::ui
