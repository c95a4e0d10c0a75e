#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/WriteAll.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanSymbols/index/SymbolIndexFile.h"
#include "TolvanSymbols/index/SymbolLanguages.h"

namespace tolvan {
namespace {

// A write that fails (a full disk) removes what it made: a temporary file
// left there would hold the disk's last room until the next start.
bool writeWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    if (::close(fd) == 0 && ok) return true;
    ::unlink(path.c_str());
    return false;
}

}  // namespace

std::shared_ptr<const std::string_view> SymbolIndex::mapCacheFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    void* pages = MAP_FAILED;
    std::size_t size = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        size = static_cast<std::size_t>(status.st_size);
        pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);  // the mapping keeps the file
    if (pages == MAP_FAILED) return nullptr;
    struct Mapped {
        explicit Mapped(std::string_view pages) : bytes(pages) {}
        Mapped(const Mapped&) = delete;
        Mapped& operator=(const Mapped&) = delete;
        ~Mapped() { ::munmap(const_cast<char*>(bytes.data()), bytes.size()); }
        const std::string_view bytes;
    };
    auto mapped = std::make_shared<const Mapped>(std::string_view(static_cast<const char*>(pages), size));
    return std::shared_ptr<const std::string_view>(mapped, &mapped->bytes);
}

// Root keys are slugs, and a worktree's key joins two slugs with "--". Only
// such keys name files: a key with "/", ".." or a leading "." could otherwise
// write or delete outside the cache folder.
bool SymbolIndex::isCacheKey(const std::string& key) {
    if (key.empty() || key.size() > 2 * kMaxSlugBytes + 2) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dashes = key.find("--", start);
        const std::string_view piece = std::string_view(key).substr(start, dashes - start);
        if (!isValidSlug(piece)) return false;
        if (dashes == std::string::npos) return true;
        start = dashes + 2;
    }
}

std::optional<std::filesystem::path> SymbolIndex::cacheFile(const std::string& key) const {
    if (!options_.cacheDir || !isCacheKey(key)) return std::nullopt;
    return *options_.cacheDir / (key + ".bin");
}

std::optional<std::filesystem::path> SymbolIndex::writableCacheFileLocked(const std::string& key) const {
    if (closed_) return std::nullopt;
    return cacheFile(key);
}

void SymbolIndex::scheduleCacheWriteLocked(const std::string& key) {
    if (!writableCacheFileLocked(key)) return;
    // A newer schedule replaces the older one: a burst of changes ends in one
    // write one delay after the last change.
    const std::uint64_t ticket = ++nextTicket_;
    writeTicket_[key] = ticket;
    pendingWrites_[key] = PendingWrite{ticket, std::chrono::steady_clock::now() + options_.cacheDelay};
    wake_.notify_all();
}

void SymbolIndex::writeCache(const std::string& key, std::uint64_t ticket, std::int64_t generation) {
    SymbolTablePtr table;
    std::string rootReal;
    std::optional<std::filesystem::path> file;
    {
        std::scoped_lock lock(mutex_);
        const auto it = entries_.find(key);
        file = writableCacheFileLocked(key);
        if (it == entries_.end() || !file) return;
        table = it->second.table;  // the table as it is now
        rootReal = it->second.rootReal;
    }
    const std::filesystem::path temp = *options_.cacheDir / ("." + key + "." + Uuid::random().text() + ".tmp");
    std::error_code ignored;
    // The cache folder is made at a first start, but never the data folder
    // it belongs in: one that is gone was removed with its box, and a write
    // that made it again would leave a stray data folder behind.
    const std::filesystem::path dataFolder = options_.cacheDir->parent_path();
    struct stat data {};
    if (!dataFolder.empty() && (::stat(dataFolder.c_str(), &data) != 0 || !S_ISDIR(data.st_mode)))
        return;  // stays dirty
    try {
        ensureDirectory(*options_.cacheDir, 0700);  // private, as every folder of the box's data
    } catch (const std::exception&) {
        return;  // stays dirty
    }
    if (!writeWholeFile(temp, encodeSymbolTable(*table, rootReal))) return;  // stays dirty
    // Mapped before the rename, so that these are the pages of this write.
    const std::shared_ptr<const std::string_view> written = mapCacheFile(temp);

    {
        // The checks and the rename in one stretch under the lock: a newer
        // write or a drop that came meanwhile wins, and this one never stores.
        std::scoped_lock lock(mutex_);
        const auto latest = writeTicket_.find(key);
        const auto gen = cacheGeneration_.find(key);
        const std::int64_t current = gen == cacheGeneration_.end() ? 0 : gen->second;
        if (closed_ || latest == writeTicket_.end() || latest->second != ticket || current != generation ||
            std::rename(temp.c_str(), file->c_str()) != 0) {
            std::filesystem::remove(temp, ignored);
            return;
        }
        dirty_.erase(key);
        ++cacheWritesStored_;
        // An index that is ending never uses the table again.
        if (stopping_) return;
    }

    // The table as the file holds it, its symbols' texts read in the file's
    // pages, takes the place of the one just written while no change came
    // meanwhile: the texts then leave the box's own memory.
    if (!written) return;
    std::optional<SymbolTable> mapped = decodeSymbolTable(*written, rootReal, written);
    if (!mapped) return;
    mapped->revision = table->revision;
    auto installed = std::make_shared<const SymbolTable>(std::move(*mapped));
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.table != table) return;
    it->second.table = std::move(installed);
    handBackOwed_ = true;  // the copies of the texts go back at the next sweep
}

void SymbolIndex::cacheWriterLoop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        std::optional<std::chrono::steady_clock::time_point> next;
        for (const auto& [key, write] : pendingWrites_)
            if (!next || write.due < *next) next = write.due;
        if (next) wake_.wait_until(lock, stop, *next, [] { return false; });
        else wake_.wait(lock, stop, [this] { return !pendingWrites_.empty(); });
        if (stop.stop_requested()) return;
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::tuple<std::string, std::uint64_t, std::int64_t>> due;
        for (auto it = pendingWrites_.begin(); it != pendingWrites_.end();) {
            if (it->second.due > now) {
                ++it;
                continue;
            }
            due.emplace_back(it->first, it->second.ticket, cacheGeneration_[it->first]);
            it = pendingWrites_.erase(it);
        }
        lock.unlock();
        for (const auto& [key, ticket, generation] : due)
            runGuarded("a write of a symbol index file", [&] { writeCache(key, ticket, generation); });
        lock.lock();
    }
}

void SymbolIndex::flushCacheWrites() {
    std::vector<std::tuple<std::string, std::uint64_t, std::int64_t>> due;
    {
        std::scoped_lock lock(mutex_);
        for (const auto& [key, write] : pendingWrites_) due.emplace_back(key, write.ticket, cacheGeneration_[key]);
        pendingWrites_.clear();
    }
    for (const auto& [key, ticket, generation] : due) writeCache(key, ticket, generation);
}

std::int64_t SymbolIndex::cacheWritesStored() const {
    std::scoped_lock lock(mutex_);
    return cacheWritesStored_;
}

void SymbolIndex::removeStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minimumAge) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& item : it) {
        const std::string name = item.path().filename().string();
        if (!name.starts_with('.') || !name.ends_with(".tmp")) continue;
        std::error_code timeError;
        const auto modified = std::filesystem::last_write_time(item.path(), timeError);
        if (!timeError && now - modified < minimumAge) continue;
        std::error_code ignored;
        std::filesystem::remove(item.path(), ignored);
    }
}

void SymbolIndex::warmGrammars(const std::map<std::string, std::int64_t>& extensions) {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& [extension, count] : extensions) {
        const auto pack = options_.languages->availablePack("x." + extension);
        if (!pack || pack->source == PackChoice::Source::Text) continue;
        for (const std::string& id : pack->grammars)
            if (seen.insert(id).second) ids.push_back(id);
    }
    if (ids.empty()) return;
    // Loading compiles grammars: off every caller's path, and nothing waits.
    // Without a thread they are compiled when a scan first needs them.
    startDetached("the grammar loading", [languages = options_.languages, ids = std::move(ids)] {
        for (const std::string& id : ids) languages->loadGrammar(id);
    });
}

}  // namespace tolvan
