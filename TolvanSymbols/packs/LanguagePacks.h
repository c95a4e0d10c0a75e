#pragma once
// The registry of the language packs: the pack with an id or of a path,
// which packs can be used now, the scan keys, and which packs the files of a
// root miss. The pack list is built once per process; availability is asked
// of the grammar cache at every call. Thread-safe; never fails.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanSymbols/packs/LanguagePack.h"

namespace tolvan {

class GrammarCache;

// Number of files per lower-cased extension (without the dot).
using ExtensionCounts = std::map<std::string, std::int64_t>;

struct LanguagePackSummary {
    std::string id;
    std::string name;
    std::vector<std::string> extensions;
    bool operator==(const LanguagePackSummary&) const = default;
};

void to_json(nlohmann::json& j, const LanguagePackSummary& v);
void from_json(const nlohmann::json& j, LanguagePackSummary& v);

class LanguagePacks {
public:
    static const std::vector<LanguagePack>& all();
    static const LanguagePack* pack(std::string_view id);
    // By the path's lower-cased extension; none for a path without one.
    static const LanguagePack* packForPath(std::string_view path);
    static const LanguagePack* availablePack(std::string_view path, const GrammarCache& grammars);
    static const LanguagePack* availablePack(std::string_view path);
    static std::vector<LanguagePackSummary> availableInfos(const GrammarCache& grammars);
    static std::vector<LanguagePackSummary> availableInfos();

    // The text after the last "." of the last component; none for "a",
    // ".bashrc" or "a." ("index.d.ts" has "ts"). Not lower-cased.
    static std::string extensionOf(std::string_view path);

    // The pack and all it requires can work now.
    static bool isSatisfied(std::string_view id, const GrammarCache& grammars);
    // Whether the counted files justify suggesting the pack: always, except
    // for a pack whose row asks a quorum (`PackRow::quorum`), which needs 5
    // files and a quarter of the code files.
    static bool shouldSuggest(std::string_view id, const ExtensionCounts& counts);
    // Files with this extension lack a working pack (or no pack exists for
    // a known code extension).
    static bool isMissing(std::string_view extension, const GrammarCache& grammars);
    static ExtensionCounts missingExtensions(const ExtensionCounts& counts, const GrammarCache& grammars);
    static ExtensionCounts missingExtensions(const ExtensionCounts& counts);
    // Ids of the packs worth installing for the counted files, in manifest order.
    static std::vector<std::string> suggestedPacks(const ExtensionCounts& counts, const GrammarCache& grammars);
    static std::vector<std::string> suggestedPacks(const ExtensionCounts& counts);
    static std::vector<std::string> suggestedPacks(const std::vector<std::string>& paths, const GrammarCache& grammars);

    // Code extensions of languages that have no pack.
    static const std::vector<std::string>& unsupportedExtensions();
};

// Builds the definitions of the pack table's packs in row order (see
// PackRow); used once by the registry.
std::vector<LanguagePack> packDefinitions();

}  // namespace tolvan
