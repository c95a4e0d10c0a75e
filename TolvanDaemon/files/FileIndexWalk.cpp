#include "TolvanDaemon/files/FileIndexWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "TolvanDaemon/files/FolderFilter.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/files/PathGuard.h"
#include "TolvanDaemon/files/ServableNames.h"
#include "TolvanDaemon/fs/FileHandle.h"

namespace tolvan {
namespace {

// The folder holding `path` ("" for the root), as a view into it.
std::string_view parentPath(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Whether one of `folders` ("" being the root) holds `path` below it, or is
// it when `orSame`: a look-up per ancestor, so a rescan of every folder of a
// tree costs the tree's depth per path, never the number of folders.
template <class Folders>
bool belowAny(const Folders& folders, std::string_view path, bool orSame) {
    using Key = typename Folders::key_type;
    if (folders.empty()) return false;
    if (folders.contains(Key()) || (orSame && folders.contains(Key(path)))) return true;
    for (auto slash = path.rfind('/'); slash != std::string_view::npos && slash > 0; slash = path.rfind('/', slash - 1))
        if (folders.contains(Key(path.substr(0, slash)))) return true;
    return false;
}

// The files a rescan found, in text order once sorted, with whether the old
// list held them. Each path is kept as a view beside the place of its string
// in the listings, so sorting moves 16 bytes and compares the text itself,
// and no table of slots is built: an old path is looked for first right
// after the one found before it (a folder that did not change lists its
// files in the order the old walk took them), else by a binary search of
// the sorted views. A path listed twice sorts next to itself and counts once.
// Paths stay where the listings keep them until they are moved out at the end.
class FoundPaths {
public:
    explicit FoundPaths(std::size_t expected) {
        paths_.reserve(expected);
        views_.reserve(expected);
    }

    void add(std::string& path) {
        views_.push_back(
            {path.data(), static_cast<std::uint32_t>(path.size()), static_cast<std::uint32_t>(paths_.size())});
        paths_.push_back(&path);
    }

    std::size_t size() const { return paths_.size(); }

    // Once every path is in.
    void sort() {
        std::sort(views_.begin(), views_.end(), [](const View& a, const View& b) { return a.text() < b.text(); });
        listed_.assign(paths_.size(), false);
        placeOf_.resize(paths_.size());
        for (std::size_t i = 0; i < views_.size(); ++i) placeOf_[views_[i].added] = static_cast<std::uint32_t>(i);
    }

    // Marks `path` as held by the old list; false when it was not found.
    bool markListed(std::string_view path) {
        std::size_t at = views_.size();
        if (next_ < paths_.size() && std::string_view(*paths_[next_]) == path) {
            at = placeOf_[next_];
        } else {
            const auto it = std::lower_bound(views_.begin(), views_.end(), path,
                                             [](const View& v, std::string_view p) { return v.text() < p; });
            if (it == views_.end() || it->text() != path) return false;
            at = static_cast<std::size_t>(it - views_.begin());
        }
        const std::uint32_t added = views_[at].added;
        listed_[added] = true;
        next_ = added + 1;
        return true;
    }

    // Each path once, in text order: `take(path, wasListed)`.
    template <class Take>
    void forEachSorted(Take take) {
        for (std::size_t i = 0; i < views_.size();) {
            std::size_t end = i + 1;
            bool wasListed = listed_[views_[i].added];
            for (; end < views_.size() && views_[end].text() == views_[i].text(); ++end)
                wasListed = wasListed || listed_[views_[end].added];
            take(*paths_[views_[i].added], wasListed);
            i = end;
        }
    }

private:
    struct View {
        const char* data;
        std::uint32_t size;
        std::uint32_t added;  // its place in `paths_`
        std::string_view text() const { return {data, size}; }
    };

    std::vector<std::string*> paths_;  // in the order they were added
    std::vector<View> views_;          // sorted by sort()
    std::vector<std::uint32_t> placeOf_;
    std::vector<bool> listed_;  // by the order they were added
    std::size_t next_ = 0;      // the path after the last one found
};

void noteSkipped(std::vector<SearchScopeInfo::SkippedFolder>* skipped, std::size_t& count, const std::string& path,
                 const SearchSkip& skip) {
    ++count;
    if (skipped != nullptr && skipped->size() < SearchScopeInfo::kSkippedLimit) skipped->push_back({path, skip});
}

// The walk shared by the full build (which records skipped folders) and the
// rescans (which only count them). Each folder's files go to `take` as one
// batch, in walk order; `taken` counts the files handed over so far.
void walkFrom(const std::string& rootReal, const std::string& start, FolderFilter::Decision startDecision,
              const FolderFilter& filter, std::size_t limit, std::size_t& taken, const FileIndexWalk::FileBatches& take,
              std::vector<SearchScopeInfo::SkippedFolder>* skipped, const std::stop_token& stop) {
    std::size_t skippedCount = 0;
    std::vector<std::pair<std::string, FolderFilter::Decision>> stack{{start, std::move(startDecision)}};
    while (!stack.empty()) {
        if (stop.stop_requested()) return;
        auto [folder, decision] = std::move(stack.back());
        stack.pop_back();
        auto listing = FileIndexWalk::listFolder(rootReal, folder);
        if (!listing) continue;
        // A nested repository, or a git directory itself, is never indexed.
        if (!folder.empty() && listing->holdsGit) continue;
        if (decision.kind == FolderFilter::Kind::Walk && !listing->files.empty()) {
            if (taken >= limit) return;
            // At the limit the walk stops in the middle of the folder.
            if (listing->files.size() > limit - taken) listing->files.resize(limit - taken);
            taken += listing->files.size();
            take(std::move(listing->files));
            if (taken >= limit) return;
        }
        for (auto it = listing->folders.rbegin(); it != listing->folders.rend(); ++it) {
            FolderFilter::Decision child = filter.decide(*it, decision);
            if (child.kind == FolderFilter::Kind::Skip) noteSkipped(skipped, skippedCount, *it, child.skip);
            else stack.emplace_back(std::move(*it), std::move(child));
        }
    }
}

FileIndexWalk::FileBatches appendTo(std::vector<std::string>& files) {
    return [&files](std::vector<std::string>&& batch) {
        if (files.empty()) files = std::move(batch);
        else files.insert(files.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    };
}

}  // namespace

std::optional<FileIndexWalk::Listing> FileIndexWalk::listFolder(const std::string& rootReal,
                                                                const std::string& folder) {
    const std::string full = folder.empty() ? rootReal : rootReal + "/" + folder;
    const FileHandle dir(::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!dir) return std::nullopt;
    Listing listing;
    bool hasHead = false;
    // The entries are read straight from the kernel, a buffer at a time,
    // with their types: a file costs no call of its own unless its type is
    // unknown or it is a link.
    alignas(dirent64) char buffer[32 * 1024];
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    auto pathOf = [&](std::string_view name) {
        std::string path;
        path.reserve(prefix.size() + name.size());
        path.append(prefix).append(name);
        return path;
    };
    for (;;) {
        const ssize_t n = ::getdents64(dir.fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (isDotGit(name)) {
                listing.holdsGit = true;
                continue;
            }
            // A path no client can send back is neither found nor searched:
            // the listing shows it, marked, and that is all it can be.
            if (unservableName(name)) continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(dir.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : 0;
            }
            if (type == DT_DIR) {
                listing.folders.push_back(pathOf(name));
            } else if (type == DT_REG) {
                hasHead = hasHead || name == "HEAD";
                listing.files.push_back(pathOf(name));
            } else if (type == DT_LNK) {
                // Links to files inside the root are listed under their own
                // path; links to folders are never followed, so a walk cannot loop.
                const std::string real = realPathOrEmpty(full + "/" + std::string(name));
                if (real.empty() || !isSameOrBelow(real, rootReal)) continue;
                struct stat st {};
                if (::stat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
                if (isInsideGitFolder(real, rootReal)) continue;
                listing.files.push_back(pathOf(name));
            }
        }
    }
    if (hasHead && isGitDirectory(full)) return Listing{.holdsGit = true};
    return listing;
}

std::vector<std::string> FileIndexWalk::walk(const std::string& rootReal, const FolderFilter& filter, std::size_t limit,
                                             std::vector<SearchScopeInfo::SkippedFolder>& skipped,
                                             std::stop_token stop) {
    std::vector<std::string> files;
    walk(rootReal, filter, limit, skipped, appendTo(files), std::move(stop));
    return files;
}

std::size_t FileIndexWalk::walk(const std::string& rootReal, const FolderFilter& filter, std::size_t limit,
                                std::vector<SearchScopeInfo::SkippedFolder>& skipped, const FileBatches& take,
                                std::stop_token stop) {
    std::size_t taken = 0;
    walkFrom(rootReal, "", FolderFilter::Decision{}, filter, limit, taken, take, &skipped, stop);
    return taken;
}

void FileIndexWalk::walkBelow(const std::string& rootReal, const std::string& folder, const FolderFilter& filter,
                              std::size_t limit, std::vector<std::string>& files) {
    if (files.size() >= limit) return;
    FolderFilter::Decision start = folder.empty() ? FolderFilter::Decision{} : filter.decideForPath(folder);
    if (start.kind == FolderFilter::Kind::Skip) return;
    std::size_t taken = files.size();
    walkFrom(rootReal, folder, std::move(start), filter, limit, taken, appendTo(files), nullptr, {});
}

FileIndexWalk::Update FileIndexWalk::rescanFolders(
    const std::string& rootReal, const std::vector<std::string>& old, const std::set<std::string>& dirs,
    const std::set<std::string>& recursive, const FolderFilter& filter, std::size_t limit,
    const std::function<std::set<std::string>(const std::vector<std::string>&)>& checkIgnored) {
    std::map<std::string, bool> repoProbe;
    auto holdsDotGit = [&](const std::string& prefix) {
        auto [it, fresh] = repoProbe.try_emplace(prefix, false);
        if (fresh) it->second = ::access((rootReal + "/" + prefix + "/.git").c_str(), F_OK) == 0;
        return it->second;
    };
    // A folder the filter skips, or one inside a nested repository.
    auto hidden = [&](const std::string& path) {
        if (path.empty()) return false;
        if (hasGitComponent(path) || filter.decideForPath(path).kind == FolderFilter::Kind::Skip) return true;
        for (std::size_t slash = path.find('/');; slash = path.find('/', slash + 1)) {
            if (holdsDotGit(path.substr(0, slash))) return true;
            if (slash == std::string::npos) return false;
        }
    };

    std::vector<std::string> deep;
    std::unordered_set<std::string> deepSet;
    {
        std::vector<std::string> wanted;
        for (const auto& path : recursive)
            if (!hidden(path)) wanted.push_back(path);
        // Shorter first, so a folder below one already kept is seen as inside it.
        std::stable_sort(wanted.begin(), wanted.end(),
                         [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        for (auto& path : wanted) {
            if (belowAny(deepSet, path, false)) continue;
            deepSet.insert(path);
            deep.push_back(std::move(path));
        }
    }
    const bool rootIsDeep = deepSet.contains(std::string());
    std::vector<std::string> direct;
    if (!rootIsDeep)
        for (const auto& path : dirs)
            if (!hidden(path) && !belowAny(deepSet, path, true)) direct.push_back(path);

    // The known folders by their parent, so each listed folder finds its
    // vanished subfolders without a pass over the whole tree. Paths are
    // looked at as views into `old` and into the listings kept below: a
    // rescan of every file must cost no more than listing them did, and
    // copying and hashing each path several times cost more than that.
    std::unordered_map<std::string_view, std::vector<std::string_view>> knownBelow;
    std::unordered_set<std::string_view> known;
    if (!direct.empty()) {
        known.reserve(direct.size() * 2);
        knownBelow.reserve(direct.size() * 2);
    }
    // A folder's files mostly follow one another in the list: their folder
    // is looked up once for the run of them.
    std::string_view lastFolder;
    if (!direct.empty())
        for (const auto& path : old) {
            const std::string_view parent = parentPath(path);
            if (parent == lastFolder && !parent.empty()) continue;
            lastFolder = parent;
            for (std::string_view folder = parent; !folder.empty(); folder = parentPath(folder)) {
                if (!known.insert(folder).second) break;
                knownBelow[parentPath(folder)].push_back(folder);
            }
        }

    // Every file found, and whether the old list held it.
    std::vector<std::vector<std::string>> listed;
    FoundPaths found(old.size() + old.size() / 8);
    const auto keep = [&](std::vector<std::string>&& files) {
        listed.push_back(std::move(files));
        for (auto& path : listed.back()) found.add(path);
    };
    std::vector<std::pair<std::string, bool>> scope;  // folder, deep
    std::vector<std::string> fresh;
    for (const auto& folder : deep) {
        struct stat st {};
        const std::string full = folder.empty() ? rootReal : rootReal + "/" + folder;
        if (folder.empty() || (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            std::vector<std::string> files;
            walkBelow(rootReal, folder, filter, limit, files);
            keep(std::move(files));
        }
        scope.emplace_back(folder, true);
    }
    for (const auto& folder : direct) {
        scope.emplace_back(folder, false);
        auto listing = listFolder(rootReal, folder);
        if (!listing || (!folder.empty() && listing->holdsGit)) {
            scope.back().second = true;
            continue;
        }
        const FolderFilter::Decision decision =
            folder.empty() ? FolderFilter::Decision{} : filter.decideForPath(folder);
        const std::set<std::string_view> subfolders(listing->folders.begin(), listing->folders.end());
        for (const auto& sub : listing->folders)
            if (filter.decide(sub, decision).kind != FolderFilter::Kind::Skip && !known.contains(sub))
                fresh.push_back(sub);
        if (const auto below = knownBelow.find(folder); below != knownBelow.end())
            for (const auto gone : below->second)
                if (!subfolders.contains(gone)) scope.emplace_back(std::string(gone), true);
        if (decision.kind == FolderFilter::Kind::Walk) keep(std::move(listing->files));
    }

    Update update;
    if (!fresh.empty() && checkIgnored) update.ignored = checkIgnored(fresh);
    const FolderFilter widened = filter.withIgnored(update.ignored);
    for (const auto& folder : fresh) {
        std::vector<std::string> files;
        walkBelow(rootReal, folder, widened, limit, files);
        keep(std::move(files));
        scope.emplace_back(folder, true);
    }

    std::unordered_set<std::string_view> directSet;
    std::unordered_set<std::string_view> deepScope;
    for (const auto& [folder, isDeep] : scope) {
        if (isDeep) deepScope.insert(folder);
        else directSet.insert(folder);
    }
    // An old path inside the rescanned folders stays when it was found again
    // and goes when it was not; a found path is new when no old path in
    // those folders was it.
    found.sort();
    std::size_t removed = 0;
    std::optional<std::string_view> lastParent;
    bool lastDirect = false;
    for (const auto& path : old) {
        const std::string_view parent = parentPath(path);
        if (parent != lastParent) {
            lastParent = parent;
            lastDirect = directSet.contains(parent);
        }
        if (!lastDirect && !belowAny(deepScope, path, false)) continue;
        if (!found.markListed(path)) {
            update.removed.push_back(path);
            ++removed;
        }
    }
    const std::size_t kept = old.size() - removed;
    const std::size_t room = limit > kept ? limit - kept : 0;
    // The new paths that fit are the first ones in order, and every path
    // touched is moved out of its listing, not copied.
    update.touched.reserve(found.size());
    found.forEachSorted([&](std::string& path, bool wasListed) {
        if (!wasListed) {
            if (update.added.size() >= room) return;
            update.added.push_back(path);
        }
        update.touched.push_back(std::move(path));
    });
    return update;
}

}  // namespace tolvan
