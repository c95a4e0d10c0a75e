/*
 * Keeps the packs folder, the grammar cache and the progress of installs in step with a pinned
 * manifest. A request passes through plan and startBatch, which reserves its ids in running_;
 * runInstalls then downloads, places and publishes each pack on a thread of its own. A removal
 * stops such an install through stops_ and waits on installEnded_ until the id has left running_.
 * Start-up, the folder watcher and the export go by installedPacks, which hashes what is on disk,
 * while an import places packs straight from a tar. Mutex_ guards the shared maps and counters and
 * is released before slow work.
 */
#include "TolvanDaemon/packs/PackStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/fs/RootWatcher.h"
#include "TolvanDaemon/packs/PackArchive.h"
#include "TolvanDaemon/packs/PackInstall.h"
#include "TolvanSymbols/grammar/GrammarCache.h"

namespace tolvan {
namespace {

// 512 * 1024 * 1024 bytes; an archive of exactly this size is still accepted, one byte more is
// refused.
constexpr std::int64_t kMaxArchiveBytes = 536'870'912;

// Turns a read that throws into "no bytes", so one unreadable pack is skipped by the callers'
// loops instead of ending the whole look.
std::optional<std::string> readWhole(const std::filesystem::path& path, std::int64_t maxBytes) {
    try {
        return readFileIfExists(path, static_cast<std::size_t>(maxBytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Closes the descriptor on every way out of the scope, exceptions included. Make one only for a
// descriptor that was opened successfully, and do not copy it, or the same number would be closed
// twice.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

PackStore::PackStore(const std::filesystem::path& dataDir, std::vector<PackManifestEntry> manifest, Changed changed,
                     GrammarCache& grammars, std::ostream& log)
    : dir_(dataDir / "packs"),
      manifest_(std::move(manifest)),
      changed_(std::move(changed)),
      grammars_(grammars),
      log_(log) {
    // Goes by the member manifest_, as the parameter has been moved from by now. A pack without a
    // symbol of its own is registered under its id; the empty digest is never used, because
    // installedPacks leaves out entries that have no sha256.
    for (const auto& [e, folder] : installedPacks(dir_, manifest_))
        grammars_.registerFile(e.id, GrammarFile{folder / kGrammarFile, e.version, e.symbol.value_or(e.id),
                                                 e.sha256.value_or(""), e.size});
}

PackStore::PackStore(const std::filesystem::path& dataDir, std::vector<PackManifestEntry> manifest, Changed changed)
    : PackStore(dataDir, std::move(manifest), std::move(changed), GrammarCache::shared(), std::cerr) {}

PackStore::~PackStore() {
    // No change may start a look once the looks already started are joined.
    watcher_.reset();
    // Stops are requested before the join; the other way round, the destructor would sit through
    // every download still in flight.
    stopInstalls();
    waitForInstalls();
}

// Only asks. The entries stay in stops_ until each install ends and erases its own, so ids are
// still counted as running after this returns.
void PackStore::stopInstalls() {
    std::scoped_lock lock(mutex_);
    for (auto& [id, stop] : stops_) stop.request_stop();
}

// runInstalls copies the limits once as its batch begins, so a batch already past that point keeps
// the old ones.
void PackStore::setDownloadLimits(const PackDownload::Limits& limits) {
    std::scoped_lock lock(mutex_);
    limits_ = limits;
}

// The store's own installs change the folder too and so wake the watcher; with any of them
// running, this returns false before reading a file.
bool PackStore::takeOthersInstalls() {
    {
        std::scoped_lock lock(mutex_);
        // An install of this store's own registers what it makes.
        if (!running_.empty()) return false;
    }
    // Only the packs not loaded here are read and hashed again.
    std::vector<PackManifestEntry> missing;
    for (const PackManifestEntry& e : manifest_)
        if (e.url && !grammars_.isAvailable(e.id)) missing.push_back(e);
    bool taken = false;
    for (const auto& [e, folder] : installedPacks(dir_, missing)) {
        grammars_.registerFile(e.id, GrammarFile{folder / kGrammarFile, e.version, e.symbol.value_or(e.id),
                                                 e.sha256.value_or(""), e.size});
        taken = true;
    }
    if (taken) notifyChanged();
    return taken;
}

void PackStore::followOthersInstalls() {
    try {
        ensureDirectory(dir_, 0700);
    } catch (const std::exception&) {
        // No folder, no watcher: other processes' installs are then taken up at the next start.
    }
    // Hashing a grammar is too long for the watcher's thread, which every
    // watcher of the process shares.
    watcher_ = RootWatcher::create(dir_, std::chrono::milliseconds(200), [this](const RootWatcher::Batch&) {
        std::scoped_lock lock(mutex_);
        // Kept in batches_ next to the install threads, so waitForInstalls and the destructor join
        // these looks as well.
        batches_.emplace_back([this] { takeOthersInstalls(); });
    });
}

// Swapping the list out under the lock gives each thread to one caller only, so two callers at
// once never join the same thread; a batch started after the swap is not waited for. It must not
// be called from a batch's own thread, and so not from the changed_ callback either, since a
// thread cannot join itself.
void PackStore::waitForInstalls() {
    std::vector<std::thread> batches;
    {
        std::scoped_lock lock(mutex_);
        batches.swap(batches_);
    }
    // Joined unlocked: a finishing install takes the lock to record its end.
    for (auto& batch : batches) batch.join();
}

std::vector<std::pair<PackManifestEntry, std::filesystem::path>> PackStore::installedPacks(
    const std::filesystem::path& packs, const std::vector<PackManifestEntry>& manifest) {
    std::vector<std::pair<PackManifestEntry, std::filesystem::path>> found;
    for (const PackManifestEntry& e : manifest) {
        if (!e.url || !e.sha256) continue;
        const std::filesystem::path folder = packs / (e.id + "@" + e.version);
        const std::optional<std::string> bytes = readWhole(folder / kGrammarFile, kMaxGrammarBytes);
        // The size is compared first because it costs nothing; only a file of the pinned length is
        // worth hashing.
        if (!bytes || static_cast<std::int64_t>(bytes->size()) != e.size) continue;
        if (sha256Hex(*bytes) != *e.sha256) continue;
        found.emplace_back(e, folder);
    }
    return found;
}

// A missing or unreadable packs folder sets `error` at once, so the loop does not run and the
// answer is 0.
std::size_t PackStore::removeStaleStaging(const std::filesystem::path& packs, Timestamp changedBefore) {
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(packs, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!startsWith(name, ".incoming-") && !startsWith(name, ".outgoing-")) continue;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a staging name is passed over and
        // its target is left alone.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const std::int64_t changedMillis =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
        // Compared in milliseconds: 10 s and 250,000,000 ns give 10,250. A folder changed exactly
        // at the limit is kept.
        if (changedMillis >= changedBefore.millisSinceEpoch) continue;
        std::error_code ignored;
        // Counted only if the whole tree went without an error; a partly removed folder is left
        // for a later call and does not stop the loop.
        if (std::filesystem::remove_all(it->path(), ignored) > 0 && !ignored) ++removed;
    }
    return removed;
}

// The pointer leads into manifest_, which is const, so it stays valid as long as the store does
// and needs no lock. With duplicate ids the first entry wins.
const PackManifestEntry* PackStore::entry(const std::string& id) const {
    for (const auto& e : manifest_)
        if (e.id == id) return &e;
    return nullptr;
}

// An entry without a url has no grammar to look for, so it counts as installed as soon as all its
// requirements do. The others need both their own grammar in the cache and their requirements,
// followed to any depth.
bool PackStore::isInstalled(const std::string& id) const {
    const PackManifestEntry* e = entry(id);
    if (e == nullptr) return false;
    if (e->url && !grammars_.isAvailable(id)) return false;
    return std::all_of(e->requirements.begin(), e->requirements.end(),
                       [&](const std::string& required) { return isInstalled(required); });
}

std::vector<LanguagePackInfo> PackStore::list() const {
    std::map<std::string, std::string> failures;
    {
        std::scoped_lock lock(mutex_);
        // Copied so that the lock is not held while the rows ask the grammar cache about every
        // pack.
        failures = failures_;
    }
    std::vector<LanguagePackInfo> rows;
    for (const PackManifestEntry& e : manifest_) {
        LanguagePackInfo row;
        row.id = e.id;
        row.name = e.name;
        row.extensions = e.extensions;
        row.version = e.version;
        row.bundle = e.bundle;
        row.size = e.size;
        // The size shown is the pack's own plus that of its direct requirements: 300 bytes
        // requiring a pack of 200 shows as 500.
        for (const auto& required : e.requirements)
            if (const PackManifestEntry* r = entry(required)) row.size += r->size;
        row.installed = isInstalled(e.id);
        if (const auto it = failures.find(e.id); it != failures.end()) row.error = it->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

// done_ and total_ keep their last values once everything has ended, and go back to zero only when
// startBatch finds nothing running.
PackStore::Progress PackStore::progress() const {
    std::scoped_lock lock(mutex_);
    return Progress{std::vector<std::string>(running_.begin(), running_.end()), done_, total_};
}

// Called with mutex_ released at every call site, so the callback may itself ask for progress() or
// list(). Keep it so: the mutex is not recursive. After an install it runs on the batch's thread.
void PackStore::notifyChanged() const {
    if (changed_) changed_();
}

void PackStore::remove(const std::string& id) {
    const PackManifestEntry* e = entry(id);
    if (e == nullptr) throw DaemonError::invalid("no language pack " + echoed(id));
    if (!e->url) throw DaemonError::invalid(echoed(id) + " has no grammar of its own, it is always there");
    {
        // The install may be waiting on a slow source: it ends at once, and
        // the removal goes on once it has.
        std::unique_lock lock(mutex_);
        if (const auto it = stops_.find(id); it != stops_.end()) it->second.request_stop();
        // The wait gives up the mutex while it sleeps, which the ending install needs to erase its
        // id from running_. Deleting folders earlier could let that install put one back.
        installEnded_.wait(lock, [&] { return !running_.contains(id); });
    }
    // Forgotten before the files go, so the cache no longer offers a grammar whose folder is being
    // deleted.
    grammars_.remove(id);
    std::error_code listing;
    std::vector<std::filesystem::path> doomed;
    for (std::filesystem::directory_iterator it(dir_, listing), end; !listing && it != end; it.increment(listing))
        if (startsWith(it->path().filename().string(), id + "@")) doomed.push_back(it->path());
    for (const auto& folder : doomed) std::filesystem::remove_all(folder);  // throws the file system's error
    {
        std::scoped_lock lock(mutex_);
        failures_.erase(id);
    }
    notifyChanged();
}

std::vector<std::string> PackStore::plan(const std::vector<std::string>& ids) const {
    for (const auto& id : ids)
        if (entry(id) == nullptr) throw DaemonError::invalid("no language pack " + echoed(id));
    std::set<std::string> running;
    {
        std::scoped_lock lock(mutex_);
        running = running_;
    }
    std::vector<std::string> planned;
    // Visits requirements before adding the id itself: if "a" requires "b", asking for "a" gives
    // b, a, and asking for both gives the same list without repeats. An entry without a url adds
    // only its requirements.
    std::function<void(const std::string&)> visit = [&](const std::string& id) {
        const PackManifestEntry* e = entry(id);
        if (e == nullptr || std::find(planned.begin(), planned.end(), id) != planned.end()) return;
        for (const auto& required : e->requirements) visit(required);
        if (!e->url) return;
        // Compares versions rather than mere presence, so a pack cached at a version other than
        // the pinned one is planned again.
        if (grammars_.version(id) == e->version) return;
        if (running.contains(id)) return;
        planned.push_back(id);
    };
    for (const auto& id : ids) visit(id);
    return planned;
}

std::vector<std::string> PackStore::startBatch(const std::vector<std::string>& ids) {
    std::vector<std::string> planned = plan(ids);
    if (planned.empty()) return planned;
    std::scoped_lock lock(mutex_);
    // Planned again under the lock: another request may have started some meanwhile.
    std::erase_if(planned, [&](const std::string& id) { return running_.contains(id); });
    // The counters restart only when nothing is running. A request that arrives while 1 of 3 packs
    // is done adds to the same count: 2 more make it 1 of 5.
    if (running_.empty()) done_ = total_ = 0;
    running_.insert(planned.begin(), planned.end());
    // The stop sources exist from the moment the ids count as running, so a removal can stop a
    // pack whose thread has not begun yet.
    for (const auto& id : planned) stops_.emplace(id, std::stop_source());
    total_ += static_cast<std::int64_t>(planned.size());
    return planned;
}

std::vector<std::string> PackStore::install(const std::vector<std::string>& ids) {
    std::vector<std::string> planned = startBatch(ids);
    if (planned.empty()) return planned;
    // Held while the thread starts: the new thread's first step takes the same lock, so it goes on
    // only once it is recorded in batches_, where the destructor can find it.
    std::scoped_lock lock(mutex_);
    try {
        batches_.emplace_back([this, planned] { runInstalls(planned); });
    } catch (const std::exception& e) {
        // No thread for the batch: its packs end now, each failed, and the
        // next install asks again.
        const std::string failure = std::string("no thread for the install: ") + e.what();
        for (const auto& id : planned) {
            running_.erase(id);
            stops_.erase(id);
            failures_[id] = failure;
            done_ += 1;
        }
        installEnded_.notify_all();
        throw DaemonError::busy("the box could not start the install: " + std::string(e.what()), 30);
    }
    return planned;
}

void PackStore::installAndWait(const std::vector<std::string>& ids) {
    const std::vector<std::string> planned = startBatch(ids);
    if (planned.empty()) return;
    runInstalls(planned);
    std::scoped_lock lock(mutex_);
    // Looks up failures in plan order, so a failed requirement is reported ahead of the pack that
    // asked for it.
    for (const auto& id : planned)
        if (const auto it = failures_.find(id); it != failures_.end())
            throw DaemonError::invalid(echoed(id) + ": " + it->second);
}

void PackStore::runInstalls(const std::vector<std::string>& planned) {
    PackDownload::Limits limits;
    std::vector<std::pair<PackManifestEntry, std::stop_token>> installs;
    {
        std::scoped_lock lock(mutex_);
        limits = limits_;
        // Entry and token are copied together under the lock. A token shares its source's state,
        // so it also shows a stop requested before this line, and it stays usable after the source
        // is erased from stops_.
        for (const auto& id : planned) installs.emplace_back(*entry(id), stops_[id].get_token());
    }
    std::vector<std::future<void>> children;
    // Requirements come first only in the order of starting; the packs then install side by side,
    // and one that fails does not stop the others.
    for (auto& [e, stop] : installs) {
        auto installOne = [this, e = e, stop = stop, limits] {
            std::optional<std::string> failure;
            try {
                installVerified(PackInstall::download(e, limits, stop), e);
            } catch (...) {
                // Through the box's error, so a full disk says so without a path.
                failure = DaemonError::wrapping(std::current_exception()).message();
            }
            // Each end is applied as soon as it is there: a removal waits for
            // its own pack's install only.
            {
                std::scoped_lock lock(mutex_);
                running_.erase(e.id);
                stops_.erase(e.id);
                done_ += 1;
                if (failure) {
                    failures_[e.id] = *failure;
                    log_ << asOneLine("tolvand: pack " + e.id + " not installed: " + *failure) << "\n" << std::flush;
                } else {
                    failures_.erase(e.id);
                }
            }
            installEnded_.notify_all();
        };
        // Each pack on a thread of its own; one the system refuses is
        // installed on this one, after the others started.
        try {
            children.push_back(std::async(std::launch::async, installOne));
        } catch (const std::system_error&) {
            installOne();
        }
    }
    // Waits for every child, so the change is told once per batch, after its last pack has ended.
    for (auto& child : children) child.get();
    notifyChanged();
}

PackStore::Installed PackStore::installVerified(const std::string& bytes, const PackManifestEntry& e) {
    PackInstall::Placed placed = PackInstall::place(dir_, bytes, e);
    publish(e.id, std::move(placed.grammar), std::move(placed.file));
    // Only the grammar and the file were moved out above; the record is still whole.
    return placed.record;
}

// The cache gets the grammar before the lock is taken, so mutex_ is never held during the cache's
// work.
void PackStore::publish(const std::string& id, std::shared_ptr<Grammar> grammar, GrammarFile file) {
    grammars_.install(std::move(grammar), std::move(file));
    std::scoped_lock lock(mutex_);
    failures_.erase(id);
}

std::vector<std::string> PackStore::exportTo(const std::filesystem::path& archive) const {
    std::string tar;
    std::vector<std::string> ids;
    nlohmann::json exported = nlohmann::json::array();
    for (const auto& [e, folder] : installedPacks(dir_, manifest_)) {
        const std::optional<std::string> grammar = readWhole(folder / kGrammarFile, kMaxGrammarBytes);
        // The file was hashed by installedPacks and is read a second time here; one that has gone
        // in between is left out of the archive and of the answer.
        if (!grammar) continue;
        const std::string prefix = e.id + "@" + e.version + "/";
        PackArchive::append(prefix + kGrammarFile, *grammar, tar);
        // The install record is optional and read up to 1 MiB; a pack without one is exported with
        // its grammar alone.
        if (const auto record = readWhole(folder / kRecordFile, 1 << 20))
            PackArchive::append(prefix + kRecordFile, *record, tar);
        exported.push_back(e);
        ids.push_back(e.id);
    }
    // Lists only the packs that were really added, which is why it comes last. importArchive
    // passes over it, as its name has a single component.
    PackArchive::append("manifest.json", exported.dump(2) + "\n", tar);
    PackArchive::finish(tar);
    writeFileAtomically(archive, tar, 0644);
    return ids;
}

std::vector<std::string> PackStore::importArchive(const std::filesystem::path& archive) {
    // Non-blocking, so a named pipe in the archive's place is refused below
    // instead of waiting for a writer.
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) throw DaemonError::notFound("no file " + archive.string());
    if (fd < 0) throw DaemonError::invalid("cannot read " + archive.string() + ": " + std::strerror(errno));
    const FileCloser closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the type and size belong to the very file that is
    // read below, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw DaemonError::notFound("no file " + archive.string());
    if (st.st_size > kMaxArchiveBytes) throw DaemonError::tooLarge(archive.string() + " is over 512 MB");
    // Every header is checked before the first pack goes in.
    const std::vector<PackArchive::Member> members = PackArchive::members(fd, static_cast<std::uint64_t>(st.st_size));
    std::vector<std::string> installed;
    try {
        for (const PackArchive::Member& member : members) {
            const std::vector<std::string> parts = PackArchive::components(member.name);
            // Takes only "<folder>/grammar.so"; records, the manifest and "./grammar.so" are
            // passed over without an error.
            if (parts.size() != 2 || parts[1] != kGrammarFile || parts[0] == ".") continue;
            const std::string& folder = parts[0];
            const std::size_t at = folder.find('@');
            if (at == std::string::npos || at == 0 || at + 1 == folder.size())
                throw DaemonError::invalid(echoed(folder) + ": not a pack this tolvand knows");
            const std::string id = folder.substr(0, at);
            const PackManifestEntry* e = entry(id);
            if (e == nullptr) throw DaemonError::invalid(echoed(folder) + ": not a pack this tolvand knows");
            if (folder.substr(at + 1) != e->version)
                throw DaemonError::invalid(echoed(folder) + ": this tolvand pins " + echoed(id) + " " + e->version);
            PackInstall::Placed placed =
                PackInstall::place(dir_, fd, member.offset, static_cast<std::int64_t>(member.size), *e);
            publish(id, std::move(placed.grammar), std::move(placed.file));
            installed.push_back(id);
        }
    } catch (const DaemonError& error) {
        // The packs installed before the error stay installed; say which.
        if (installed.empty()) throw;
        std::string list;
        for (const auto& id : installed) list += (list.empty() ? "" : " ") + id;
        throw DaemonError(error.code(), error.message() + " (imported before it: " + list + ")");
    }
    if (!installed.empty()) notifyChanged();
    return installed;
}

}  // namespace tolvan
