/*
 * Forwards the symbol index's calls to the shared file index, converting on the way only idle
 * limits, snapshots and deltas, whose candidates are reduced to their path strings.
 */
#include "TolvanDaemon/files/FileIndexSymbolSource.h"

#include <cmath>

#include "TolvanDaemon/files/FileIndex.h"

namespace tolvan {

bool FileIndexSymbolSource::touch(const std::string& key, const std::string& rootReal, bool isRepo) {
    return index_->touch(key, rootReal, isRepo);
}

FileIndexSnapshot FileIndexSymbolSource::snapshot(const std::string& key, const std::string& rootReal, bool isRepo) {
    // One snapshot supplies both values, so the generation belongs to exactly these paths; 0 still
    // means the build's result was dropped.
    const FileIndex::Snapshot snap = index_->snapshot(key, rootReal, isRepo);
    return FileIndexSnapshot{snap.texts(), snap.generation};
}

std::vector<std::string> FileIndexSymbolSource::expire(std::optional<double> idleSeconds, Timestamp now) {
    std::optional<std::int64_t> limit;
    // Truncates to whole seconds, so 90.9 becomes 90; infinity and NaN have no integer value and
    // leave the limit unset.
    if (idleSeconds && std::isfinite(*idleSeconds)) limit = static_cast<std::int64_t>(*idleSeconds);
    return index_->sweep(now, limit);
}

std::set<std::string> FileIndexSymbolSource::recentlyOpen(Timestamp now) { return index_->openRoots(now); }

void FileIndexSymbolSource::addListener(Listener listener) {
    index_->addListener([listener = std::move(listener)](const std::string& key, const FileIndex::Delta& delta) {
        // Paths start empty and are filled below in entry order; a delta with null paths reaches
        // the listener with none.
        FileIndexDelta copy{delta.rootReal, delta.generation, {}, delta.touched, delta.removed, delta.full};
        if (delta.paths)
            for (const auto& candidate : *delta.paths) copy.paths.push_back(candidate.path);
        listener(key, copy);
    });
}

void FileIndexSymbolSource::unload(const std::string& key) { index_->unload(key); }

void FileIndexSymbolSource::warm(const std::string& key, const std::string& rootReal, bool isRepo) {
    index_->warm(key, rootReal, isRepo);
}

}  // namespace tolvan
