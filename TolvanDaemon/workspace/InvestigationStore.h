#pragma once
// Keeps the box's saved workspaces ("investigations", one JSON file each in
// the data folder's "investigations" folder) and each project's recent list
// (one JSON array per project in "recent"). Files on disk are the truth:
// decoded workspaces and their summaries are cached against file stamps.
//
// Thread rule: every public method is a blocking call that runs whole under
// mutex_, so a save's revision check and write are one atomic step. Failures
// are thrown as DaemonError.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/io/FileStamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

class Clock;
class FileSystem;

class InvestigationStore {
public:
    static constexpr std::size_t kMaxCachedInvestigations = 8;
    static constexpr std::int64_t kMaxCachedBytes = 64ll << 20;  // sum of cached files' sizes
    static constexpr std::size_t kRecentLimit = 12;              // unpinned entries kept per project

    // Creates "investigations" and "recent" in `dataDir` when missing. A
    // workspace or recent file that does not read as one (garbage, cut
    // short, empty, a folder in its place) is moved aside at its first read
    // with one line on `log` naming it: a workspace then counts as missing,
    // a recent list keeps the items that could be read.
    InvestigationStore(std::filesystem::path dataDir, const Clock& clock, FileSystem& files,
                       LogSink log = standardErrorSink());
    explicit InvestigationStore(std::filesystem::path dataDir);  // system clock, real files
    InvestigationStore(const InvestigationStore&) = delete;
    InvestigationStore& operator=(const InvestigationStore&) = delete;
    ~InvestigationStore();

    // Newest updatedAt first, then title; files that cannot be read are left
    // out (and corrupt ones moved aside). With a project, only the
    // workspaces of that project.
    std::vector<InvestigationSummary> summaries(const std::optional<std::string>& project = std::nullopt);

    // notFound "no investigation <ID>" when there is no file.
    Investigation investigation(const Uuid& id);

    Investigation create(const NewInvestigation& request);

    // Checks the revision (conflict "changed on another device since revision
    // <sent>, now <stored>"), keeps the stored drafts of file cards on
    // `lockedRoots` (roots the caller may not edit), keeps the stored createdAt
    // and, when none is sent, the stored project; returns what was written.
    Investigation save(const Investigation& investigation, const std::set<std::string>& lockedRoots = {});

    void deleteInvestigation(const Uuid& id);

    // The project's stored list; empty when it has none.
    std::vector<RecentItem> recent(const std::string& project);
    // Stores the list trimmed to kRecentLimit unpinned entries and returns it.
    // The stored list is judged first: a corrupt one is moved aside, never
    // written over, and one that cannot be read fails the call.
    std::vector<RecentItem> setRecent(std::vector<RecentItem> items, const std::string& project);

    // Moves the legacy "recent.json" to the project's recent list (only when it
    // has none), then gives every workspace whose project is absent or not in
    // `knownProjects` to `project`.
    void migrateLegacyRecent(const std::string& project, const std::set<std::string>& knownProjects);

    // Moves every workspace of `project` to `to` and removes `project`'s recent list.
    void reassign(const std::string& project, const std::string& to);

private:
    struct CachedInvestigation {
        FileStamp stamp;
        Investigation investigation;
        std::uint64_t used = 0;
    };
    struct CachedSummary {
        FileStamp stamp;
        InvestigationSummary summary;
    };

    std::filesystem::path fileOf(const Uuid& id) const;
    std::filesystem::path recentFileOf(const std::string& project) const;
    std::vector<RecentItem> readRecentLocked(const std::filesystem::path& file, const std::string& project);
    std::vector<std::filesystem::path> listFilesLocked();
    std::vector<std::pair<std::filesystem::path, Investigation>> loadAllLocked();
    Investigation readLocked(const std::filesystem::path& file);
    std::optional<InvestigationSummary> summaryLocked(const std::filesystem::path& file);
    void rememberLocked(const std::filesystem::path& file, const FileStamp& stamp, const Investigation& investigation);
    void forgetLocked(const std::filesystem::path& file);
    void writeLocked(const std::filesystem::path& file, const Investigation& investigation);
    Investigation checkRevisionLocked(const Investigation& given, const Investigation& stored,
                                      const std::set<std::string>& lockedRoots) const;

    const std::filesystem::path dir_;
    const std::filesystem::path recentDir_;
    const std::filesystem::path legacyRecent_;
    const Clock& clock_;
    FileSystem& files_;
    const LogSink log_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, CachedInvestigation> cache_;
    std::map<std::string, CachedSummary> summaries_;
    std::uint64_t uses_ = 0;
};

}  // namespace tolvan
