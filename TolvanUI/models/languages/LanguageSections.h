#pragma once
// The language support sheet's sections: the box's packs grouped by bundle,
// the five fixed bundles first, then the others in plain string order; each
// section's packs in file-browser name order. Also a section's Install All
// candidates and the install list of a root's summary. Pure; GUI thread.

#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/symbols/LanguagePackInfo.h"

namespace tolvan::ui {

class LanguageControls;

struct LanguageSection {
    std::string bundle;
    std::vector<LanguagePackInfo> packs;
    bool operator==(const LanguageSection&) const = default;
};

class LanguageSections {
public:
    static std::vector<LanguageSection> sections(const std::vector<LanguagePackInfo>& packs);
    // "mobile & games" -> "Mobile & Games".
    static QString title(const std::string& bundle);
    // The section's packs that are not installed, in row order.
    static std::vector<std::string> installAllCandidates(const LanguageSection& section);
    // Shown with two candidates or more, none of them installing.
    static bool showsInstallAll(const LanguageControls& support, const std::vector<std::string>& candidates);
    // A root's suggested packs that are not installed.
    static std::vector<std::string> summaryInstall(const LanguageControls& support, const std::string& rootId);
};

}  // namespace tolvan::ui
