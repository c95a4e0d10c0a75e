/*
 * Finds the program's resource folders by starting from its own executable and trying a fixed list
 * of places. The two cached lookups run once per process, so a folder that appears later is not
 * noticed until a restart. An executable that cannot be determined gives an empty list of places,
 * and from there absent or empty results.
 */
#include "TolvanSymbols/packs/SymbolResources.h"

#include <system_error>

namespace tolvan {
namespace {

std::filesystem::path readRunningExecutable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    // When the target cannot be resolved, the link's text is still returned, so the folders can be
    // worked out from it.
    return error ? path : resolved;
}

// With the error_code overload a missing or unreadable path counts as no folder instead of
// throwing.
bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path SymbolResources::runningExecutable() { return readRunningExecutable(); }

std::vector<std::filesystem::path> SymbolResources::candidates(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> folders;
    if (!executable.empty()) {
        const std::filesystem::path dir = executable.parent_path();
        // For "/opt/t/bin/x" the places are "/opt/t/lib/tolvanbox" and then "/opt/t/bin". The
        // order matters: the first hit wins, and expectedPacks() names the first.
        folders.push_back(dir.parent_path() / "lib" / "tolvanbox");
        folders.push_back(dir);
    }
    return folders;
}

std::optional<std::filesystem::path> SymbolResources::findBundle(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& folder : candidates) {
        const std::filesystem::path bundle = folder / kBundleName;
        if (!isFolder(bundle)) continue;
        if (isFolder(bundle / "Contents" / "Resources")) return bundle / "Contents" / "Resources";
        return bundle;
    }
    return std::nullopt;
}

const std::optional<std::filesystem::path>& SymbolResources::queryBundle() {
    static const std::optional<std::filesystem::path> bundle = findBundle(candidates(runningExecutable()));
    return bundle;
}

const std::optional<std::filesystem::path>& SymbolResources::programPacks() {
    static const std::optional<std::filesystem::path> packs = [] {
        for (const auto& folder : candidates(runningExecutable()))
            if (isFolder(folder / "packs")) return std::optional<std::filesystem::path>(folder / "packs");
        return std::optional<std::filesystem::path>();
    }();
    return packs;
}

std::filesystem::path SymbolResources::expectedPacks() {
    const std::vector<std::filesystem::path> folders = candidates(runningExecutable());
    return folders.empty() ? std::filesystem::path() : folders.front() / "packs";
}

}  // namespace tolvan
