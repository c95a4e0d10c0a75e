#pragma once
// Keeps the box's projects in "projects.json" of the data folder and applies
// what other devices may change: they can neither turn a sharing switch on or
// off nor add repositories or folders to a project that shares something.
// Also answers, per root, whether other devices may edit files, run Git
// writes or run shell commands there.
//
// Thread rule: public methods are blocking and thread-safe. mutex_ guards the
// in-memory list only; file I/O, the hooks and the investigation store are
// always called with it released, and what they decided is checked again
// against the list that is current when the lock is taken back.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/util/JSONListFile.h"

namespace tolvan {

struct DBConnection;
struct FileRoot;
struct GitRepo;
class InvestigationStore;

class ProjectStore {
public:
    using Map = std::map<std::string, Project>;

    // The member ids that exist now.
    struct Known {
        std::set<std::string> repos;
        std::set<std::string> folders;
        std::set<std::string> connections;
    };

    using SeedHook = std::function<Project()>;             // the first project when there is none
    using OpenHook = std::function<void(const Project&)>;  // a project was opened
    using KnownHook = std::function<Known()>;              // optional

    // "projects.json" is read at the first call. A file that is not a list of
    // projects (or a folder in its place) is moved aside with one line on
    // `log` naming it; the projects that did decode are kept, and with none
    // left a project is seeded as for a missing file.
    ProjectStore(const std::filesystem::path& dataDir, InvestigationStore& investigations, SeedHook seed,
                 OpenHook onOpen, KnownHook known = {}, LogSink log = standardErrorSink());
    ProjectStore(const ProjectStore&) = delete;
    ProjectStore& operator=(const ProjectStore&) = delete;

    // The projects by id. The first call reads the file (seeding a project
    // when there is none); callers arriving meanwhile share that load.
    Map load();

    // Tells the open hook; an unknown id does nothing.
    void open(const std::string& id);

    // Sorted by name in the order a file browser uses.
    std::vector<Project> list();
    // The same list, shared: the same object until the projects change, so
    // a caller may keep what it derived from it (the encoded answer) keyed by
    // the pointer.
    std::shared_ptr<const std::vector<Project>> sortedList();

    // notFound "no project <id>"; without an id the first by name, or
    // notFound "no project".
    Project project(const std::optional<std::string>& id);

    // Validates and stores; `onComputer` is true when this computer itself
    // saves, false for another device. Returns what was stored.
    Project save(const Project& project, bool onComputer);

    bool allowsRemoteFileWrites(const std::string& root);
    bool allowsRemoteShell(const std::string& root);
    bool allowsRemoteGitWrites(const std::string& root);

    // Removes a deleted repository, folder or connection from every project.
    void removeMember(const std::string& id, ProjectSharing::Kind kind);

    // Deletes a project, giving its workspaces to the first other project by
    // name. notFound "no project <id>"; invalid "the last project cannot be
    // deleted".
    void remove(const std::string& id);

    // The seed: named after the first repository ("Default" without one).
    static Project defaultProject(const std::vector<GitRepo>& repos, const std::vector<FileRoot>& roots,
                                  const std::vector<DBConnection>& connections);

private:
    Map firstLoad();
    template <class Change>
    void commit(Change change);

    JSONListFile<Project> file_;
    InvestigationStore& investigations_;
    const SeedHook seed_;
    const OpenHook onOpen_;
    const KnownHook known_;
    const LogSink log_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::optional<Map> cache_;
    std::shared_ptr<const std::vector<Project>> sorted_;  // of cache_; reset when cache_ changes
    bool loading_ = false;
    std::uint64_t loadAttempt_ = 0;
    std::exception_ptr loadError_;  // of attempt failedAttempt_
    std::uint64_t failedAttempt_ = 0;
    bool writing_ = false;  // one writer at a time, the lock released while it writes
    std::condition_variable changed_;
};

}  // namespace tolvan
