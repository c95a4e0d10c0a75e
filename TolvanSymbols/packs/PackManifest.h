#pragma once
// The built-in manifest of the language packs (see PackRow), built once per process on
// first use and read without locks afterwards. The grammar pins come from the
// grammar objects this build made; the download addresses from the pack
// source: the program's own pack folder (a file: address) unless
// TOLVAN_PACK_SOURCE names another base address (https, or file:).

#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/packs/PackManifestEntry.h"

namespace tolvan {

class PackManifest {
public:
    static const std::vector<PackManifestEntry>& entries();
    // The first entry whose id equals `id` exactly; none otherwise.
    static const PackManifestEntry* entry(std::string_view id);
    static const PackManifestEntry* entry(const std::vector<PackManifestEntry>& manifest, std::string_view id);

    // The base address downloads are made from, ending in "/".
    static std::string packSource();
    // base + repository + "/releases/download/" + tag + "/" + file.
    static std::string releaseAssetURL(const std::string& base, const std::string& repository, const std::string& tag,
                                       const std::string& file);
};

}  // namespace tolvan
