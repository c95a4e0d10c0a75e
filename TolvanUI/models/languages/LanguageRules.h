#pragma once
// What the window derives from the box's language packs and per-root symbol
// statuses without asking anyone: the pack serving an extension, the packs
// worth suggesting, the extension of a file whose language has no pack, the
// "Not indexed" line, and the install prompt of a root. Pure; any thread.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/scope/languages/PackPrompt.h"

namespace tolvan::ui {

class LanguageRules {
public:
    using Statuses = std::map<std::string, SymbolStatus>;
    using Packs = std::vector<LanguagePackInfo>;

    static constexpr int kSuggestedPacks = 3;
    static constexpr int kNamedExtensions = 3;

    // The text after the last dot of the path's last component, lower-cased;
    // empty without one (also for a name that only starts with a dot).
    static std::string pathExtension(const std::string& path);

    // The first pack (list order, then its extensions in order) with an
    // extension that, lower-cased and with the dots at its ends removed,
    // equals the lower-cased argument. Installed or not.
    static std::optional<LanguagePackInfo> languagePack(const Packs& packs, const std::string& extension);
    // The pack that would read a root's files of the extension its status
    // counts as lacking one: `languagePack`, except that the `.h` headers of
    // a root the box reads as C++ (`cppHeaders`) are the C++ pack's.
    static std::optional<LanguagePackInfo> missingPack(const Packs& packs, const SymbolStatus& status,
                                                       const std::string& extension);
    // The C++ pack of the list where the status's root reads the extension's
    // files as C++ (its `.h` headers with `cppHeaders`); none elsewhere.
    static std::optional<LanguagePackInfo> cppHeaderPack(const Packs& packs, const SymbolStatus& status,
                                                         const std::string& extension);
    // At most three packs not installed, for the extensions with the most
    // files lacking a pack over every status (ties by extension).
    static std::vector<LanguagePackInfo> suggestedPacks(const Packs& packs, const Statuses& statuses);
    // The file's extension when the root's status counts it as missing a
    // pack; none for plain text, pictures, no extension or no status.
    static std::optional<std::string> missingPackExtension(const Statuses& statuses, const std::string& rootId,
                                                           const std::string& path);
    // "Not indexed: 12 .py, 4 .rb, 1 .kt files"; none when nothing counts.
    static std::optional<QString> symbolStatusText(const Statuses& statuses);
    // The root's offer: its suggested packs that the list does not show
    // installed, unless none is left or the user declined exactly that offer.
    static std::optional<PackPrompt> packPrompt(const FileRoot& root, const Statuses& statuses, const Packs& packs,
                                                const std::set<std::string>& declined);
    // True when the pack list holds the id as an installed pack.
    static bool isInstalled(const Packs& packs, const std::string& id);
};

}  // namespace tolvan::ui
