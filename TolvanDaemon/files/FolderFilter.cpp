/*
 * Turns a search scope and a set of ignored folders into decisions on which folders a walk enters.
 * Each FolderFilter pairs an immutable SearchFilter with a Shared block, and the filter calls back
 * into that block whenever it needs to know if a marker is present. The answer comes from memory
 * or, the first time, from hasMarker on disk. Decisions are converted between this class's own
 * type and SearchDecision on the way in and out.
 */
#include "TolvanDaemon/files/FolderFilter.h"

#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "TolvanCore/files/SearchFilter.h"
#include "TolvanDaemon/files/FileIndexWalk.h"

namespace tolvan {

// The marker answers of one build, rescan or listing, shared by every copy
// of its filter; the checks themselves run outside the lock.
struct FolderFilter::Shared {
    // Set once, before the filter that reads it is built, so later reads need no lock.
    std::string rootReal;
    std::mutex mutex;
    std::map<std::string, bool, std::less<>> answers;  // guarded by mutex

    bool check(std::string_view base, std::string_view marker) {
        std::string key(base);
        // The NUL keeps pairs apart: without it "a" with "bc" and "ab" with "c" would share the
        // key "abc".
        key.push_back('\0');
        key.append(marker);
        {
            std::scoped_lock lock(mutex);
            if (const auto it = answers.find(key); it != answers.end()) return it->second;
        }
        const bool present = FolderFilter::hasMarker(rootReal, std::string(base), std::string(marker));
        std::scoped_lock lock(mutex);
        // Two threads may both miss and look at the disk; emplace then keeps the answer stored
        // first.
        answers.emplace(std::move(key), present);
        return present;
    }
};

namespace {

std::shared_ptr<const SearchFilter> makeSearchFilter(const SearchScope& scope, const std::set<std::string>& ignored,
                                                     const std::shared_ptr<FolderFilter::Shared>& shared) {
    SearchFilter::PathSet set(ignored.begin(), ignored.end());
    // The callback owns a reference to the shared block, so the answers live as long as the
    // filter. The block holds no pointer back, so no ownership cycle arises.
    return std::make_shared<const SearchFilter>(
        scope, std::move(set),
        [shared](std::string_view base, std::string_view marker) { return shared->check(base, marker); });
}

FolderFilter::Decision fromSearch(const SearchDecision& decision) {
    using K = SearchDecision::Kind;
    const FolderFilter::Kind kind = decision.kind == K::Skip      ? FolderFilter::Kind::Skip
                                    : decision.kind == K::Through ? FolderFilter::Kind::Through
                                                                  : FolderFilter::Kind::Walk;
    return FolderFilter::Decision{kind, decision.skip};
}

SearchDecision toSearch(const FolderFilter::Decision& decision) {
    switch (decision.kind) {
        case FolderFilter::Kind::Skip: return SearchDecision::skipped(decision.skip);
        case FolderFilter::Kind::Through: return SearchDecision::through(decision.skip);
        case FolderFilter::Kind::Walk: break;
    }
    return SearchDecision::walk();
}

}  // namespace

FolderFilter::FolderFilter(const SearchScope& scope, std::set<std::string> ignored, std::string rootReal)
    : shared_(std::make_shared<Shared>()) {
    shared_->rootReal = std::move(rootReal);
    filter_ = makeSearchFilter(scope, ignored, shared_);
}

FolderFilter::~FolderFilter() = default;
FolderFilter::FolderFilter(const FolderFilter&) = default;
FolderFilter& FolderFilter::operator=(const FolderFilter&) = default;

FolderFilter::Decision FolderFilter::decide(const std::string& path, const Decision& parent) const {
    return fromSearch(filter_->decision(path, toSearch(parent)));
}

FolderFilter::Decision FolderFilter::decideForPath(const std::string& path) const {
    return fromSearch(filter_->decision(std::string_view(path)));
}

FolderFilter FolderFilter::withIgnored(const std::set<std::string>& more) const {
    if (more.empty()) return *this;
    FolderFilter copy(*this);
    std::set<std::string> ignored(filter_->ignored().begin(), filter_->ignored().end());
    ignored.insert(more.begin(), more.end());
    // Passing the same shared block lets the new filter reuse markers already looked up; only the
    // ignored set grows.
    copy.filter_ = makeSearchFilter(filter_->scope(), ignored, shared_);
    return copy;
}

bool FolderFilter::hasMarker(const std::string& rootReal, const std::string& folder, const std::string& marker) {
    if (marker.starts_with('*')) {
        const auto listing = FileIndexWalk::listFolder(rootReal, folder);
        // A folder that cannot be listed counts as having no marker.
        if (!listing || listing->holdsGit) return false;
        const std::string_view suffix = std::string_view(marker).substr(1);
        for (const auto& file : listing->files) {
            // A link to a folder is never listed as a file, so only files count.
            if (file.ends_with(suffix)) return true;
        }
        return false;
    }
    // Root "/srv/app", folder "web" and marker "go.mod" give "/srv/app/web/go.mod"; an empty
    // folder gives "/srv/app/go.mod".
    const std::string path = rootReal + "/" + (folder.empty() ? marker : folder + "/" + marker);
    // access follows links, so a link whose target is gone counts as absent.
    return ::access(path.c_str(), F_OK) == 0;
}

}  // namespace tolvan
