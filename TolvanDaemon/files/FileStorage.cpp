/*
 * Keeps the storage rules and search scopes in force, reports what the indexes hold in memory and
 * on disk, and unloads, rebuilds or deletes them. Both settings are loaded at construction and
 * passed to the file index; a change is written to its file first, then put in memory, then passed
 * on. writeMutex_ keeps writers in order across all these steps, while mutex_ is held briefly for
 * the values in memory and the janitor's state. The janitor is a chain of delayed tasks, each run
 * starting the next, which ends once the owning service is gone.
 */
#include "TolvanDaemon/files/FileStorage.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/CorruptFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "TolvanDaemon/util/DelayedTasks.h"

namespace tolvan {
namespace {

// The first cleaning comes five minutes after the start, later ones an hour after the previous one
// ended.
constexpr std::chrono::seconds kJanitorFirstRun{300};
constexpr std::chrono::seconds kJanitorInterval{3600};
constexpr std::int64_t kMillisPerDay = 86'400'000;

// Far more than the box ever writes to either file.
constexpr std::size_t kMaxStateFileBytes = 16u << 20;

using Scopes = std::map<std::string, SearchScope>;

// Never throws a standard exception: a file that cannot be loaded leaves the default rules, so the
// service still starts.
StorageRules loadRules(const std::filesystem::path& file, const LogSink& log) {
    try {
        const StateFile state(file, "the storage rules", kMaxStateFileBytes, log);
        return state
            .load<StorageRules>([](const std::string& bytes, bool&) { return decodeJson<StorageRules>(bytes); },
                                [](const StorageRules&) { return "went on with the default rules"; })
            .value;
    } catch (const std::exception&) {
        return {};  // unreadable, and left where it is
    }
}

// Each root's scope on its own: a damaged one leaves the others in force.
Scopes loadScopes(const std::filesystem::path& file, const LogSink& log,
                  const std::function<void(const Scopes&)>& save) {
    try {
        const StateFile state(file, "the search scopes of the roots", kMaxStateFileBytes, log);
        auto loaded = state.load<Scopes>(
            [](const std::string& bytes, bool& whole) {
                const Json json = parseJson(bytes);
                if (!json.is_object()) throw DecodeError("the search scopes are not an object");
                Scopes scopes;
                for (const auto& [root, scope] : json.items()) {
                    try {
                        scopes.emplace(root, decodeJsonValue<SearchScope>(scope));
                    } catch (const std::exception&) {
                        // Tells the loader that the result is partial, while the loop goes on with
                        // the next root.
                        whole = false;
                    }
                }
                return scopes;
            },
            [](const Scopes& kept) { return keptReadable("search scopes", kept.size()); });
        // When the damaged file was moved away, the readable scopes are written to a new one at
        // once; otherwise the next start would find no file and lose them.
        if (loaded.movedTo && !loaded.value.empty()) {
            try {
                save(loaded.value);
            } catch (const std::exception&) {
                // The scopes stay in force; the next change writes them.
            }
        }
        return std::move(loaded.value);
    } catch (const std::exception&) {
        return {};  // unreadable, and left where it is
    }
}

// None means closed projects are kept without a limit. 30 minutes give 1,800 seconds.
std::optional<std::int64_t> closedIdleSeconds(const StorageRules& rules) {
    if (!rules.closedProjectMinutes) return std::nullopt;
    return *rules.closedProjectMinutes * 60;
}

// The same limit in the form the symbol index takes: no limit becomes infinity, which no idle time
// exceeds.
double symbolIdleSeconds(const StorageRules& rules) {
    const auto seconds = closedIdleSeconds(rules);
    return seconds ? static_cast<double>(*seconds) : std::numeric_limits<double>::infinity();
}

// With one side missing the other is returned, and with both missing none.
std::optional<Timestamp> latestUse(std::optional<Timestamp> a, std::optional<Timestamp> b) {
    if (!a || !b) return a ? a : b;
    return a->millisSinceEpoch >= b->millisSinceEpoch ? a : b;
}

}  // namespace

// The save callback runs while scopes_ is being initialised and uses scopesFile_, so scopesFile_
// must be declared before scopes_. The symbol index is not told the idle limit here: files_ is
// still under construction, and its mutex_ and symbols_ come after the storage member.
FileStorage::FileStorage(FileService& files, FileIndex& index, const std::filesystem::path& dataDir, const Clock& clock,
                         const LogSink& log)
    : files_(files),
      index_(index),
      clock_(clock),
      rulesFile_(dataDir / "storage.json"),
      scopesFile_(dataDir / "search.json"),
      indexDir_(dataDir / "index"),
      rules_(loadRules(rulesFile_, log)),
      scopes_(loadScopes(scopesFile_, log, [this](const Scopes& scopes) { writeScopes(scopes); })) {
    index_.setClosedIdleLimit(closedIdleSeconds(rules_));
    for (const auto& [base, scope] : scopes_) index_.setScope(scope, base, false);
}

FileStorage::~FileStorage() = default;

StorageRules FileStorage::storageRules() {
    std::scoped_lock lock(mutex_);
    return rules_;
}

// Both limits are optional, and none passes the checks. The rules are checked before any lock or
// write, so a refused request leaves file, memory and indexes as they were.
StorageRules FileStorage::setStorageRules(const StorageRules& rules) {
    if (rules.closedProjectMinutes && *rules.closedProjectMinutes < 1)
        throw DaemonError::invalid("keep closed projects at least a minute");
    if (rules.cacheDays && *rules.cacheDays < 1) throw DaemonError::invalid("keep caches at least a day");
    std::scoped_lock write(writeMutex_);
    // Written before it is applied: a failed write leaves the rules in force.
    writeFileAtomically(rulesFile_, nlohmann::json(rules).dump());
    {
        std::scoped_lock lock(mutex_);
        rules_ = rules;
    }
    index_.setClosedIdleLimit(closedIdleSeconds(rules));
    if (const auto symbols = files_.symbolIndex()) symbols->setIdleLimit(symbolIdleSeconds(rules));
    return rules;
}

// Maps each cache's id to its size in bytes: "api.bin" is listed as "api". Names starting with a
// dot are skipped, a file whose stat fails counts 0, and a missing folder gives an empty map.
std::map<std::string, std::int64_t> FileStorage::cacheSizes() const {
    std::map<std::string, std::int64_t> sizes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(indexDir_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".bin") || name.starts_with('.')) continue;
        struct stat st {};
        sizes[name.substr(0, name.size() - 4)] = ::stat(it->path().c_str(), &st) == 0 ? st.st_size : 0;
    }
    return sizes;
}

// Joins the root list, the file index, the symbol index and the cache files by id. They are read
// one after another without a common lock, so the result is not one exact moment. Ids outside the
// root list are included, so leftover memory and caches can still be seen and cleaned.
std::vector<IndexUsage> FileStorage::indexUsage() {
    const std::vector<FileRoot> roots = files_.roots();
    const auto files = index_.usage();
    const auto symbolIndex = files_.symbolIndex();
    const auto symbols = symbolIndex ? symbolIndex->usage() : std::map<std::string, SymbolIndex::Usage>{};
    const Timestamp now = clock_.now();
    const std::set<std::string> open = index_.openRoots(now);
    const auto caches = cacheSizes();

    std::vector<std::string> ids;
    std::set<std::string> listed;
    for (const auto& root : roots)
        if (listed.insert(root.id).second) ids.push_back(root.id);
    // The set removes ids that occur in several sources and sorts them; they follow the listed
    // roots, which keep their own order.
    std::set<std::string> others;
    for (const auto& [id, usage] : files)
        if (!listed.contains(id)) others.insert(id);
    for (const auto& [id, usage] : symbols)
        if (!listed.contains(id)) others.insert(id);
    for (const auto& [id, bytes] : caches)
        if (!listed.contains(id)) others.insert(id);
    ids.insert(ids.end(), others.begin(), others.end());

    std::vector<IndexUsage> out;
    for (const auto& id : ids) {
        std::optional<std::string> name;
        bool exists = false;
        const auto rootIt = std::find_if(roots.begin(), roots.end(), [&](const FileRoot& r) { return r.id == id; });
        // Finds out whether the folder can still be reached. A DaemonError from the lookup or the
        // path resolving marks this one id as gone and does not fail the whole report.
        try {
            const FileRoot root = rootIt != roots.end() ? *rootIt : files_.root(id);
            if (rootIt != roots.end()) name = root.name;
            rootRealPath(root);
            exists = true;
        } catch (const DaemonError&) {
            exists = false;
        }
        if (!name) name = FileService::displayName(id);
        const auto file = files.find(id);
        const auto symbol = symbols.find(id);
        const auto cache = caches.find(id);
        const bool hasFile = file != files.end();
        const bool hasSymbols = symbol != symbols.end();
        // Open is asked by base id, so roots that share a base count as open together. Missing
        // counts stay none, which keeps "not loaded" apart from "loaded with 0 files".
        IndexUsage& usage = out.emplace_back(IndexUsage::make(
            id, name, exists, open.contains(std::string(baseRootId(id))),
            hasFile ? std::optional<std::int64_t>(file->second.files) : std::nullopt, hasFile ? file->second.bytes : 0,
            hasSymbols ? std::optional<std::int64_t>(symbol->second.files) : std::nullopt,
            hasSymbols ? std::optional<std::int64_t>(symbol->second.symbols) : std::nullopt,
            hasSymbols ? symbol->second.bytes : 0, cache == caches.end() ? 0 : cache->second,
            latestUse(hasFile ? file->second.lastUsed : std::nullopt,
                      hasSymbols ? symbol->second.lastUsed : std::nullopt)));
        if (hasFile && file->second.watchLimit) usage.watchLimited = true;
    }
    return out;
}

// Returns the bytes given up by both indexes. The file index's share is read before unloading,
// because afterwards its usage no longer shows it. An id that is not loaded adds 0.
std::int64_t FileStorage::unloadIndex(const std::string& id) {
    const auto usage = index_.usage();
    const auto it = usage.find(id);
    const std::int64_t bytes = it == usage.end() ? 0 : it->second.bytes;
    index_.unload(id);
    const auto symbols = files_.symbolIndex();
    return bytes + (symbols ? symbols->unload(id).value_or(0) : 0);
}

// Works from one usage report taken at the start; a project opened while the loop runs is still
// treated as closed.
std::pair<std::vector<std::string>, std::int64_t> FileStorage::unloadClosed() {
    std::vector<std::string> unloaded;
    std::int64_t bytes = 0;
    for (const auto& usage : indexUsage()) {
        if (!usage.isLoaded() || usage.open) continue;
        bytes += unloadIndex(usage.root);
        unloaded.push_back(usage.root);
    }
    return {unloaded, bytes};
}

// Memory is dropped first, for any id; the cache file goes only if the id passes the name check
// below. A file that is already missing is no error.
void FileStorage::deleteIndex(const std::string& id) {
    files_.forget(id);
    // An id that is not a safe file name could reach outside the index folder.
    if (!SymbolIndex::isCacheKey(id)) return;
    std::error_code ignored;
    std::filesystem::remove(indexDir_ / (id + ".bin"), ignored);
}

// Removes caches unused for longer than cacheDays and, with force, also those whose root no longer
// exists. Without cacheDays nothing is removed for its age.
DiskCleaned FileStorage::cleanDisk(bool force, Timestamp now) {
    std::optional<std::int64_t> cacheDays;
    {
        std::scoped_lock lock(mutex_);
        cacheDays = rules_.cacheDays;
    }
    // With 30 days the cutoff lies 2,592,000,000 ms before now.
    const std::optional<std::int64_t> cutoff =
        cacheDays ? std::optional<std::int64_t>(now.millisSinceEpoch - *cacheDays * kMillisPerDay) : std::nullopt;
    DiskCleaned cleaned;
    for (const auto& usage : indexUsage()) {
        // An id without a cache file has nothing to clean, and one whose symbols are loaded is in
        // use whatever its file times say.
        if (usage.cacheBytes < 1 || usage.symbols) continue;
        struct stat st {};
        // Starts at now, so a cache whose times cannot be read is never removed for its age; force
        // can still take it when its root is gone.
        std::int64_t lastUse = now.millisSinceEpoch;
        if (SymbolIndex::isCacheKey(usage.root) && ::stat((indexDir_ / (usage.root + ".bin")).c_str(), &st) == 0) {
            const std::int64_t access =
                static_cast<std::int64_t>(st.st_atim.tv_sec) * 1000 + st.st_atim.tv_nsec / 1'000'000;
            const std::int64_t change =
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
            // The later of the two times counts, since access times may lag on file systems that
            // update them rarely or not at all.
            lastUse = std::max(access, change);
        }
        if ((cutoff && lastUse < *cutoff) || (force && !usage.exists)) {
            deleteIndex(usage.root);
            cleaned.removed.push_back(usage.root);
            cleaned.bytes += usage.cacheBytes;
        }
    }
    return cleaned;
}

// Must be called once the service is owned by a shared_ptr; before that weak_from_this is empty
// and the task would do nothing. The flag makes further calls harmless, so there is one chain of
// runs.
void FileStorage::startJanitor() {
    std::scoped_lock lock(mutex_);
    if (janitor_) return;
    janitor_ = true;
    std::weak_ptr<FileService> weak = files_.weak_from_this();
    // The weak pointer keeps a waiting task from holding the service alive.
    janitorTask_ = DelayedTasks::shared().after(kJanitorFirstRun, [weak] {
        if (const auto self = weak.lock()) self->storage().runJanitor();
    });
}

void FileStorage::runJanitor() {
    // The cleaning itself runs on a thread of its own: the delayed-task
    // thread only starts it, and the next run is timed from its end.
    std::weak_ptr<FileService> weak = files_.weak_from_this();
    // Takes the storage as a parameter, since the detached thread reaches it through the service
    // it has locked. mutex_ guards janitorTask_ here; cleanDisk has released it by then, as it
    // takes the same mutex itself.
    const auto scheduleNext = [weak](FileStorage& storage) {
        std::scoped_lock lock(storage.mutex_);
        storage.janitorTask_ = DelayedTasks::shared().after(kJanitorInterval, [weak] {
            if (const auto again = weak.lock()) again->storage().runJanitor();
        });
    };
    const bool started = startDetached("the disk cleaning", [weak, scheduleNext] {
        // Holds the service for the whole cleaning, so storage stays valid until the next run is
        // scheduled. If the service is already gone, the chain ends here.
        const auto self = weak.lock();
        if (!self) return;
        FileStorage& storage = self->storage();
        try {
            storage.cleanDisk(false, storage.clock_.now());
        } catch (...) {
            // A cleaning that fails is tried again at the next run.
        }
        scheduleNext(storage);
    });
    // A cleaning that got no thread is tried again at the next run too.
    if (!started) scheduleNext(*this);
}

// Root and real path are found first, so an unknown or vanished root throws before anything is
// unloaded. Both indexes are then emptied before either is warmed again.
void FileStorage::rebuildIndex(const std::string& id) {
    const FileRoot root = files_.root(id);
    const std::string rootReal = rootRealPath(root);
    index_.unload(id);
    const auto symbols = files_.symbolIndex();
    if (symbols) symbols->drop(id);
    index_.warm(id, rootReal, root.isRepo);
    if (symbols) symbols->warm(id, rootReal, root.isRepo);
}

SearchScopeInfo FileStorage::scope(const std::string& id) {
    const FileRoot root = files_.root(id);
    const std::string rootReal = rootRealPath(root);
    // The snapshot itself is not used; it is asked for first so that the skipped folders and the
    // cost read below belong to an index that has been brought up.
    index_.snapshot(id, rootReal, root.isRepo);
    SearchScopeInfo info;
    info.skipped = index_.skipped(id).value_or(std::vector<SearchScopeInfo::SkippedFolder>{});
    // A list that reaches the limit counts as cut short, even if it happened to hold exactly that
    // many.
    info.truncated = info.skipped.size() >= SearchScopeInfo::kSkippedLimit;
    {
        std::scoped_lock lock(mutex_);
        // Scopes are stored by base id, so ids with the same base share one. When nothing is
        // stored, the default scope stays in the answer.
        const auto it = scopes_.find(std::string(baseRootId(id)));
        if (it != scopes_.end()) info.scope = it->second;
    }
    if (const auto cost = index_.cost(id)) {
        info.files = cost->files;
        info.walkMilliseconds = cost->milliseconds;
        info.capped = cost->capped;
        if (!cost->heaviest.empty()) info.heaviest = cost->heaviest;
        const auto usage = index_.usage();
        if (const auto it = usage.find(id); it != usage.end()) info.pathBytes = it->second.bytes;
    }
    return info;
}

void FileStorage::writeScopes(const std::map<std::string, SearchScope>& scopes) const {
    writeFileAtomically(scopesFile_, nlohmann::json(scopes).dump(2));
}

// Stores the scope in a normal form and answers with the information as it stands after the
// change.
SearchScopeInfo FileStorage::setScope(const std::string& id, const SearchScope& scope) {
    // The result is dropped; the call is there to throw for an unknown id before anything is
    // written.
    files_.root(id);
    auto normalized = [](const std::optional<std::vector<std::string>>& patterns) {
        std::vector<std::string> out;
        for (const auto& pattern : patterns.value_or(std::vector<std::string>{}))
            if (auto p = SearchScope::normalizedPattern(pattern); !p.empty()) out.push_back(std::move(p));
        // A list with no usable pattern becomes none, so that it compares equal to the default
        // scope below.
        return out.empty() ? std::nullopt : std::optional<std::vector<std::string>>(std::move(out));
    };
    SearchScope next;
    next.excluded = normalized(scope.excluded);
    next.included = normalized(scope.included);
    // False is stored as unset, for the same comparison.
    if (scope.gitignored == true) next.gitignored = true;
    const std::string base(baseRootId(id));
    {
        std::scoped_lock write(writeMutex_);
        std::map<std::string, SearchScope> scopes;
        {
            std::scoped_lock lock(mutex_);
            scopes = scopes_;
        }
        // A scope equal to the default is removed instead of stored, so the file holds just the
        // roots that differ.
        if (next == SearchScope{}) scopes.erase(base);
        else scopes[base] = next;
        // Stored before anyone is told: a failed write changes nothing, and
        // the index never walks with a scope the file does not hold.
        writeScopes(scopes);
        {
            std::scoped_lock lock(mutex_);
            scopes_ = std::move(scopes);
        }
        // Still under writeMutex_, so two changes reach the index in the order they reached the
        // file.
        index_.setScope(next, base, true);
    }
    // Called after writeMutex_ is released, so the index work in scope does not hold up other
    // writers.
    return this->scope(id);
}

// Adds up the lengths of the regular files below the folder. Links are neither followed nor
// counted, a file with several hard links counts once per name, and an unreadable subfolder is
// skipped. A missing folder gives 0, and an error in the walk ends it with the total so far.
std::int64_t FileStorage::folderSize(const std::filesystem::path& folder) {
    std::int64_t total = 0;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        // Kept apart from the walk's error, so a file that vanishes during the walk is left out
        // and does not end the loop.
        std::error_code statError;
        const auto status = it->symlink_status(statError);
        if (statError || !std::filesystem::is_regular_file(status)) continue;
        const auto size = it->file_size(statError);
        if (!statError) total += static_cast<std::int64_t>(size);
    }
    return total;
}

}  // namespace tolvan
