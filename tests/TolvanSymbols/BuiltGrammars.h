#pragma once
// The grammar objects this build made, as the manifest pins them, for tests
// that parse real code.

#include <filesystem>
#include <string>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"

namespace tolvan::testing {

// The path of the pack's grammar object in the program's pack folder.
inline std::filesystem::path builtGrammarPath(const std::string& id) {
    const PackManifestEntry* entry = PackManifest::entry(id);
    const std::string url = entry != nullptr && entry->url ? *entry->url : "";
    return url.starts_with("file://") ? std::filesystem::path(url.substr(7)) : std::filesystem::path();
}

inline GrammarFile builtGrammarFile(const std::string& id) {
    const PackManifestEntry* entry = PackManifest::entry(id);
    return GrammarFile{builtGrammarPath(id), entry->version, entry->symbol.value_or(id), entry->sha256.value_or(""),
                       entry->size};
}

// Registers the built grammars of `ids` with the shared cache for one test
// and forgets them after it, so tests do not see each other's grammars.
class RegisteredGrammars {
public:
    explicit RegisteredGrammars(std::initializer_list<std::string> ids) : ids_(ids) {
        for (const auto& id : ids_) GrammarCache::shared().registerFile(id, builtGrammarFile(id));
    }
    ~RegisteredGrammars() {
        for (const auto& id : ids_) GrammarCache::shared().remove(id);
    }

private:
    std::vector<std::string> ids_;
};

}  // namespace tolvan::testing
