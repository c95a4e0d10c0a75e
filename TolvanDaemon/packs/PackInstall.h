#pragma once
// The checked install of one grammar object into a packs folder, and its
// download. Holds no state: the store registers what it places with the
// grammar cache and keeps the progress and failures. Any thread; two
// processes placing the same pack at once both end with one whole folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>

#include "TolvanDaemon/packs/PackDownload.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifestEntry.h"

namespace tolvan {

class Grammar;

class PackInstall {
public:
    // A pack placed in its folder: its install record, the grammar loaded
    // once from the placed bytes, and the file the cache may load it from.
    struct Placed {
        PackStore::Installed record;
        std::shared_ptr<Grammar> grammar;
        GrammarFile file;
    };

    // The grammar object's bytes, from the entry's address: a file, or https
    // within `limits`; a stop request ends an https download at once.
    static std::string download(const PackManifestEntry& entry, const PackDownload::Limits& limits = {},
                                std::stop_token stop = {});
    // Checks the bytes against the pins, loads them once, stages the pack's
    // folder in `packs` and swaps it in, then removes the pack's other
    // versions.
    static Placed place(const std::filesystem::path& packs, const std::string& bytes, const PackManifestEntry& entry);
    // The same for the `size` bytes of the open file `from` at `offset`,
    // copied into the staging folder through a small buffer and hashed on the
    // way: a size other than the pinned one is refused before any is read.
    static Placed place(const std::filesystem::path& packs, int from, std::uint64_t offset, std::int64_t size,
                        const PackManifestEntry& entry);
};

}  // namespace tolvan
