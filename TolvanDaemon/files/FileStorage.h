#pragma once
// What the file roots cost on disk and in memory, and the rules that bound
// it: the storage rules ("storage.json"), the search scopes ("search.json"),
// each root's index usage, unloading, deleting and rebuilding indexes, and
// the janitor that cleans old caches. Part of the box's FileService and
// reached through its storage().
//
// Thread-safe: one mutex guards the rules, the scopes and the janitor's
// state; a change of the rules or scopes is written whole under a second
// mutex before it is applied; walks and file I/O run outside both.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/IndexUsage.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

class Clock;
class FileIndex;
class FileService;

class FileStorage {
public:
    // Loads the rules and the scopes from `dataDir` and hands them to the
    // index. A missing file gives the defaults, and so does one that cannot
    // be read, which stays where it is; a damaged one is set aside under the
    // box's rule for corrupt state files, with its line to `log`, and what
    // could be read of the scopes is kept.
    FileStorage(FileService& files, FileIndex& index, const std::filesystem::path& dataDir, const Clock& clock,
                const LogSink& log = standardErrorSink());
    ~FileStorage();
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;

    StorageRules storageRules();
    StorageRules setStorageRules(const StorageRules& rules);
    std::vector<IndexUsage> indexUsage();
    std::map<std::string, std::int64_t> cacheSizes() const;
    std::int64_t unloadIndex(const std::string& id);
    std::pair<std::vector<std::string>, std::int64_t> unloadClosed();
    void deleteIndex(const std::string& id);
    DiskCleaned cleanDisk(bool force, Timestamp now);
    void startJanitor();
    void rebuildIndex(const std::string& id);
    SearchScopeInfo scope(const std::string& id);
    SearchScopeInfo setScope(const std::string& id, const SearchScope& scope);

    // A root's folder size: the sizes of its regular files at any depth.
    static std::int64_t folderSize(const std::filesystem::path& folder);

private:
    void writeScopes(const std::map<std::string, SearchScope>& scopes) const;
    void runJanitor();

    FileService& files_;
    FileIndex& index_;
    const Clock& clock_;
    const std::filesystem::path rulesFile_;
    const std::filesystem::path scopesFile_;
    const std::filesystem::path indexDir_;

    std::mutex writeMutex_;  // held across a rules or scopes change and its file write
    mutable std::mutex mutex_;
    // guarded by mutex_
    StorageRules rules_;
    std::map<std::string, SearchScope> scopes_;
    bool janitor_ = false;
    std::uint64_t janitorTask_ = 0;
};

}  // namespace tolvan
