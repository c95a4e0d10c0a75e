#pragma once
// The language packs installed under the data folder: one folder
// "<id>@<version>" per pack holding its grammar object and its install
// record. At creation every installed grammar object is checked against the
// manifest's pins and only the good ones are registered with the grammar
// cache; nothing is loaded then. Installs download, verify, load once, stage
// and swap folders; archives carry installed packs between data folders.
//
// Thread-safe: one mutex guards the progress and failures, held only for map
// access; downloads, hashing, loading and file work run outside it. Installs
// started by install() run on threads the store stops and joins when
// destroyed, so a box that stops never waits for a slow download.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanDaemon/packs/PackDownload.h"
#include "TolvanSymbols/packs/PackManifestEntry.h"

namespace tolvan {

class Grammar;
class GrammarCache;
class RootWatcher;
struct GrammarFile;

class PackStore {
public:
    static constexpr const char* kGrammarFile = "grammar.so";
    static constexpr const char* kRecordFile = "pack.json";
    static constexpr std::int64_t kMaxGrammarBytes = 64ll << 20;

    // The install record, "pack.json" of a pack's folder.
    struct Installed {
        std::string id;
        std::string version;
        std::string sha256;
        std::int64_t abi = 0;
        std::int64_t size = 0;
        std::int64_t installedAt = 0;  // seconds since 1970
    };
    struct Progress {
        std::vector<std::string> running;  // sorted
        std::int64_t done = 0;
        std::int64_t total = 0;
    };
    using Changed = std::function<void()>;

    PackStore(const std::filesystem::path& dataDir, std::vector<PackManifestEntry> manifest, Changed changed,
              GrammarCache& grammars, std::ostream& log);
    PackStore(const std::filesystem::path& dataDir, std::vector<PackManifestEntry> manifest, Changed changed = {});
    ~PackStore();
    PackStore(const PackStore&) = delete;
    PackStore& operator=(const PackStore&) = delete;

    // The manifest entries whose grammar object in `packs` matches its pinned
    // size and digest, with their folders, in manifest order.
    static std::vector<std::pair<PackManifestEntry, std::filesystem::path>> installedPacks(
        const std::filesystem::path& packs, const std::vector<PackManifestEntry>& manifest);

    // Removes the staging folders (".incoming-*", ".outgoing-*") that an
    // install killed before its clean-up left in `packs`, once they were last
    // changed before `changedBefore`: a newer one may be an install that
    // another process is still making. Returns how many went.
    static std::size_t removeStaleStaging(const std::filesystem::path& packs, Timestamp changedBefore);

    const std::filesystem::path& dir() const { return dir_; }
    const std::vector<PackManifestEntry>& manifest() const { return manifest_; }
    const PackManifestEntry* entry(const std::string& id) const;

    std::vector<LanguagePackInfo> list() const;
    bool isInstalled(const std::string& id) const;
    Progress progress() const;
    // Forgets the grammar and deletes every folder of the pack; an install
    // of it in flight is stopped first and waited for.
    void remove(const std::string& id);
    // The bounds of every https download started from now on.
    void setDownloadLimits(const PackDownload::Limits& limits);

    // The ids to install for a request, requirements first.
    std::vector<std::string> plan(const std::vector<std::string>& ids) const;
    // Starts the installs and answers the plan at once.
    std::vector<std::string> install(const std::vector<std::string>& ids);
    // Waits until every install that install() started so far has ended.
    void waitForInstalls();
    // Registers the packs that appeared in the folder verified since the
    // store looked (`tolvand packs install` run while this store is up), and
    // tells the change; answers whether any did. A pack removed by another
    // process stays loaded here until the store is made again.
    bool takeOthersInstalls();
    // From now on, every change in the packs folder is followed by
    // takeOthersInstalls on a thread of the store's own.
    void followOthersInstalls();
    // Installs within the call; fails with the first failed pack in plan order.
    void installAndWait(const std::vector<std::string>& ids);
    // Places the bytes as PackInstall checks them, then hands the grammar to
    // the cache.
    Installed installVerified(const std::string& bytes, const PackManifestEntry& entry);

    // The verified installed packs into one tar (PackArchive); answers their
    // ids.
    std::vector<std::string> exportTo(const std::filesystem::path& archive) const;
    // Installs the grammar members of a tar, each checked like a download
    // and streamed from the file, never read whole; answers the ids
    // installed, in archive order.
    std::vector<std::string> importArchive(const std::filesystem::path& archive);

private:
    // Hands a placed pack's grammar to the cache and clears its failure.
    void publish(const std::string& id, std::shared_ptr<Grammar> grammar, GrammarFile file);
    std::vector<std::string> startBatch(const std::vector<std::string>& ids);
    void runInstalls(const std::vector<std::string>& plan);
    void stopInstalls();
    void notifyChanged() const;

    const std::filesystem::path dir_;
    const std::vector<PackManifestEntry> manifest_;
    const Changed changed_;
    GrammarCache& grammars_;
    std::ostream& log_;

    mutable std::mutex mutex_;
    std::condition_variable installEnded_;
    // guarded by mutex_
    std::set<std::string> running_;
    std::map<std::string, std::stop_source> stops_;  // of the ids in running_
    PackDownload::Limits limits_;
    std::int64_t done_ = 0;
    std::int64_t total_ = 0;
    std::map<std::string, std::string> failures_;
    std::vector<std::thread> batches_;
    // Last, so it stops before the rest goes.
    std::unique_ptr<RootWatcher> watcher_;
};

}  // namespace tolvan
