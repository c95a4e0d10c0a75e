// Pack archives a user imports: the tar reader, and the import's own reading
// of member names, in a store whose manifest knows one pack.

#include "TolvanDaemon/packs/PackArchive.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanSymbols/packs/PackManifestEntry.h"

namespace {

// A data folder for the whole run, removed when the program exits.
struct PackFolder {
    std::filesystem::path path;
    PackFolder() {
        char pattern[] = "/tmp/tolvan-fuzz-packs-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        path = pattern;
    }
    ~PackFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)tolvan::PackArchive::readTar(bytes);
    } catch (const tolvan::DaemonError&) {
        return 0;  // refused as not a tar archive, or cut off
    }
    static const PackFolder folder;
    const std::filesystem::path& dir = folder.path;
    const std::filesystem::path archive = dir / "import.tar";
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    tolvan::PackManifestEntry entry;
    entry.id = "json";
    entry.version = "0.24.8";
    entry.sha256 = std::string(64, '0');
    entry.size = 4;
    tolvan::PackStore store(dir, {entry});
    try {
        (void)store.importArchive(archive);
    } catch (const tolvan::DaemonError&) {}
    return 0;
}
