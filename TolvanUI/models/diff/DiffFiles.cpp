/*
 * Stores what a diff card holds per file and limits how much of it stays. take() enters a fresh
 * load, and rememberRecent() then evicts the oldest files over the limit through drop(), which
 * forgets their diff, source, state and documents before it tells the callback. The document cache
 * has a limit of its own, kept by storeDocuments(). clearDocuments() raises the generation, by
 * which a load under way sees that its answer is stale.
 */
#include "TolvanUI/models/diff/DiffFiles.h"

#include <algorithm>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffFiles::DiffFiles(const std::optional<std::string>& selected, OnDropped onDropped, QObject* parent)
    : QObject(parent), selected_(selected), onDropped_(std::move(onDropped)) {}

void DiffFiles::setLoadingFile(std::optional<std::string> path) {
    setIfChanged(this, loadingFile_, std::move(path), &DiffFiles::changed);
}

void DiffFiles::fail(const std::string& path, APIError error) {
    error_ = std::move(error);
    diffs_.erase(path);
    Q_EMIT changed();
}

const GitFileDiff& DiffFiles::take(const std::string& path, GitFileDiff diff, PatchSource source, Documents documents,
                                   const DocumentKey& key) {
    // Source and documents go in before the diff, so that a changed() raised by an eviction inside
    // rememberRecent() finds the new diff complete.
    sources_[path] = std::move(source);
    storeDocuments(std::move(documents), key);
    const GitFileDiff& taken = diffs_[path] = std::move(diff);
    rememberRecent(path);
    error_.reset();
    Q_EMIT changed();
    return taken;
}

void DiffFiles::rememberRecent(const std::string& path) {
    std::erase(recent_, path);
    recent_.push_back(path);
    while (recent_.size() > kRecentFiles) {
        // With 13 recent files of which the selected one is oldest, the second oldest goes.
        const auto oldest = std::find_if(recent_.begin(), recent_.end(),
                                         [this](const std::string& p) { return !selected_ || p != *selected_; });
        if (oldest == recent_.end()) break;
        // Copied, since the erase below invalidates `oldest` and drop() still needs the path.
        const std::string dropped = *oldest;
        recent_.erase(oldest);
        drop(dropped);
    }
}

void DiffFiles::drop(const std::string& path) {
    if (diffs_.erase(path)) Q_EMIT changed();
    sources_.erase(path);
    if (states_.erase(path)) Q_EMIT statesChanged();
    std::erase(documentPaths_, path);
    std::erase_if(documentCache_, [&path](const auto& entry) { return entry.first.path == path; });
    if (onDropped_) onDropped_(path);
}

PatchState DiffFiles::state(const std::string& path) const {
    const auto stored = states_.find(path);
    return stored == states_.end() ? PatchState{} : stored->second;
}

void DiffFiles::writeState(const std::string& path, PatchState state) {
    const auto stored = states_.find(path);
    // Compares with the stored entry, not with the default: writing PatchState{} for a path
    // without an entry still stores and announces it.
    if (stored != states_.end() && stored->second == state) return;
    states_[path] = std::move(state);
    Q_EMIT statesChanged();
}

// The pointer leads into a vector, so the next storeDocuments() or clearDocuments() can leave it
// dangling.
const DiffFiles::Documents* DiffFiles::cached(const DocumentKey& key) const {
    for (const auto& [cachedKey, documents] : documentCache_)
        if (cachedKey == key) return &documents;
    return nullptr;
}

void DiffFiles::storeDocuments(Documents documents, const DocumentKey& key) {
    // A new split set replaces the path's split set and leaves its unified one. Only storing makes
    // a path the newest; a hit in cached() does not.
    std::erase_if(documentCache_, [&key](const auto& entry) {
        return entry.first.path == key.path && entry.first.layout == key.layout;
    });
    documentCache_.emplace_back(key, std::move(documents));
    std::erase(documentPaths_, key.path);
    documentPaths_.push_back(key.path);
    while (documentPaths_.size() > kDocumentPaths) {
        const std::string oldest = documentPaths_.front();
        documentPaths_.erase(documentPaths_.begin());
        std::erase_if(documentCache_, [&oldest](const auto& entry) { return entry.first.path == oldest; });
    }
}

void DiffFiles::setHunkSides(const std::string& path, HunkSides sides) {
    hunkSides_[path] = std::move(sides);
    Q_EMIT changed();
}

void DiffFiles::keepOnly(const std::optional<std::string>& shown) {
    std::optional<std::pair<std::string, GitFileDiff>> kept;
    if (shown) {
        // Copied out before the clear, so that the shown file keeps its diff until a fresh one is
        // taken.
        if (const auto found = diffs_.find(*shown); found != diffs_.end()) kept.emplace(*found);
    }
    diffs_.clear();
    if (kept) diffs_.insert(std::move(*kept));
    Q_EMIT changed();
}

void DiffFiles::clearStates() {
    states_.clear();
    Q_EMIT statesChanged();
}

void DiffFiles::clearDocuments() {
    sources_.clear();
    recent_.clear();
    documentCache_.clear();
    documentPaths_.clear();
    // Moves even when there was nothing to clear, so each call makes the loads asked before it
    // stale.
    ++generation_;
}

}  // namespace tolvan::ui
