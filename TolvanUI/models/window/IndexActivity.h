#pragma once
// The one line that says what the box does with the languages of the
// window's project: installing packs outranks indexing, and the first busy
// root in project order names the line while the others are only counted
// ("Indexing api · 1,200 / 4,800 +2"). Also the installed packs the index
// popover lists. Pure; any thread.

#include <chrono>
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

namespace tolvan::ui {

// An install the window still follows after the box stopped listing it:
// the packs in request order, when the watch (re)started, whether the box
// was seen working (or the packs found installed), and since when it has
// been quiet. Times are the window clock's continuous instants.
struct InstallWatch {
    std::vector<std::string> ids;
    bool sawWork = false;
    std::chrono::nanoseconds started{};
    std::optional<std::chrono::nanoseconds> idleSince;
    bool operator==(const InstallWatch&) const = default;
};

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
