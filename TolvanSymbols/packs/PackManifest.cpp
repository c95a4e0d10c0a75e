/*
 * Joins two constant tables into the manifest: the pack rows give the descriptive fields, the
 * included pins give what is needed to fetch and check a grammar object. The rows are put in
 * listing order and then matched to pins by id; a row without a pin still gets an entry, but one
 * without a download address. The base address is read while the list is built, so a later change
 * of the environment shows in packSource() and not in the entries already made.
 */
#include "TolvanSymbols/packs/PackManifest.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "TolvanSymbols/packs/PackRow.h"
#include "TolvanSymbols/packs/SymbolResources.h"

namespace tolvan {
namespace {

// The included rows fill this aggregate, so the order of its fields is part of their format.
struct BuiltPin {
    const char* id;
    const char* version;
    const char* repository;
    const char* tag;
    const char* file;
    const char* sha256;
    std::int64_t size;
    std::int64_t abi;
};

constexpr BuiltPin kBuiltPins[] = {
#include "TolvanSymbols/PackPins.inc"
};

// The comparison is by content and the first match wins. Null is an ordinary result: the pack then
// has no grammar object to download.
const BuiltPin* builtPin(std::string_view id) {
    for (const BuiltPin& pin : kBuiltPins)
        if (id == pin.id) return &pin;
    return nullptr;
}

std::vector<std::string> manifestStrings(PackRow::Names names) { return {names.begin(), names.end()}; }

std::vector<PackManifestEntry> builtinPackManifest() {
    std::vector<const PackRow*> rows;
    for (const PackRow& row : PackRow::all()) rows.push_back(&row);
    // Pointers are sorted instead of rows, which is sound because PackRow::all() returns a static
    // vector. The sort must be stable for ties to keep row order: listed numbers 2, 1, 1 give the
    // second row, the third, then the first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PackRow* a, const PackRow* b) { return a->listed < b->listed; });
    const std::string base = PackManifest::packSource();
    std::vector<PackManifestEntry> entries;
    for (const PackRow* row : rows) {
        PackManifestEntry entry;
        entry.id = row->id;
        entry.name = row->name;
        entry.extensions = manifestStrings(row->extensions);
        entry.bundle = row->bundle;
        entry.queries = manifestStrings(row->queries);
        entry.requirements = manifestStrings(row->requirements);
        entry.license = row->license;
        // The pin's fields are set together or not at all. Without a pin the version stays empty,
        // the size 0, and the address, hash, ABI and symbol absent.
        if (const BuiltPin* pin = builtPin(row->id)) {
            entry.version = pin->version;
            entry.url = PackManifest::releaseAssetURL(base, pin->repository, pin->tag, pin->file);
            entry.sha256 = pin->sha256;
            entry.size = pin->size;
            entry.abi = pin->abi;
            entry.symbol = entry.id;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

const std::vector<PackManifestEntry>& PackManifest::entries() {
    // Initialised once, even when several threads call first, and never changed, so pointers from
    // entry(id) stay valid until static objects are destroyed.
    static const std::vector<PackManifestEntry> entries = builtinPackManifest();
    return entries;
}

const PackManifestEntry* PackManifest::entry(std::string_view id) { return entry(entries(), id); }

// The result points into the given vector and is valid only as long as that vector lives and is
// not changed.
const PackManifestEntry* PackManifest::entry(const std::vector<PackManifestEntry>& manifest, std::string_view id) {
    for (const PackManifestEntry& e : manifest)
        if (e.id == id) return &e;
    return nullptr;
}

std::string PackManifest::packSource() {
    // A variable that is set but empty counts as unset, which also keeps back() below from being
    // called on an empty string.
    if (const char* configured = std::getenv("TOLVAN_PACK_SOURCE"); configured != nullptr && *configured != '\0') {
        std::string base = configured;
        // releaseAssetURL puts the repository directly after the base, so the slash has to be
        // here.
        if (base.back() != '/') base += '/';
        return base;
    }
    // A program without its pack folder names the folder it looked for, so
    // the install's error says which file of the install is missing.
    const std::optional<std::filesystem::path> folder = SymbolResources::programPacks();
    std::filesystem::path packs = folder ? *folder : SymbolResources::expectedPacks();
    // Without /proc there is no own file to start from: the URL says where
    // the folder is looked for, and names nothing that could be read.
    if (packs.empty()) packs = "/proc/self/exe/../../lib/tolvanbox/packs";
    return "file://" + packs.string() + "/";
}

std::string PackManifest::releaseAssetURL(const std::string& base, const std::string& repository,
                                          const std::string& tag, const std::string& file) {
    return base + repository + "/releases/download/" + tag + "/" + file;
}

}  // namespace tolvan
