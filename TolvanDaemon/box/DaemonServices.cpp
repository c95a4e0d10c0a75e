#include "TolvanDaemon/box/DaemonServices.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "TolvanCore/db/ConnectionImport.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/base/AgentQueryLog.h"
#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/box/DataFolderGuard.h"
#include "TolvanDaemon/box/RootFolderLookup.h"
#include "TolvanDaemon/box/StorageService.h"
#include "TolvanDaemon/compose/ComposeService.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/devices/PairingService.h"
#include "TolvanDaemon/devices/SecretStores.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitInsightSource.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/git/insight/WorktreeEnv.h"
#include "TolvanDaemon/git/insight/WorktreeInsight.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanDaemon/shell/ComposeShellPlanner.h"
#include "TolvanDaemon/shell/ShellService.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"

namespace tolvan {
namespace {

// The storage view's side of the file service: its indexes, caches and
// rules, and the installed language packs' folders.
struct BoxStorageFiles final : StorageFiles {
    BoxStorageFiles(std::shared_ptr<FileService> files, std::shared_ptr<PackStore> packs)
        : files(std::move(files)), packs(std::move(packs)) {}
    std::vector<IndexUsage> indexUsage() override { return files->storage().indexUsage(); }
    // Only packs whose grammar still matches its pins count: a folder a
    // broken install left is not a pack the box can use.
    std::vector<PackStorage> packStorage() override {
        std::map<std::string, std::string> names;
        for (const LanguagePackInfo& info : packs->list()) names[info.id] = info.name;
        std::vector<PackStorage> rows;
        for (const auto& [entry, folder] : PackStore::installedPacks(packs->dir(), packs->manifest())) {
            const auto name = names.find(entry.id);
            rows.push_back({.id = entry.id,
                            .name = name == names.end() ? entry.id : name->second,
                            .bytes = FileStorage::folderSize(folder)});
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const PackStorage& a, const PackStorage& b) { return a.bytes > b.bytes; });
        return rows;
    }
    Unloaded freeMemory() override {
        auto [roots, bytes] = files->storage().unloadClosed();
        return {std::move(roots), bytes};
    }
    DiskCleaned cleanDisk(bool manual, Timestamp now) override { return files->storage().cleanDisk(manual, now); }
    StorageRules storageRules() override { return files->storage().storageRules(); }
    void setStorageRules(const StorageRules& rules) override { files->storage().setStorageRules(rules); }

    std::shared_ptr<FileService> files;
    std::shared_ptr<PackStore> packs;
};

// The database service's result buffer: what the open query results hold.
struct BufferedResults final : StorageResults {
    explicit BufferedResults(std::shared_ptr<DatabaseService> database) : database(std::move(database)) {}
    std::int64_t resultCount() override { return static_cast<std::int64_t>(database->results().resultCount()); }
    std::int64_t resultBytes() override { return database->results().total(); }

    std::shared_ptr<DatabaseService> database;
};

// The process's grammar cache, the one the pack store registers with and the
// symbol index parses through.
struct CachedGrammars final : StorageGrammars {
    std::vector<GrammarMemory> stats() override { return GrammarCache::shared().stats(); }
    Evicted freeMemory() override {
        GrammarSweep swept = GrammarCache::shared().freeMemory();
        return {std::move(swept.evicted), swept.parked};
    }
};

// The storage service with the sources it holds; the service's shared
// pointer keeps the whole bundle alive.
struct StorageBundle {
    StorageBundle(std::shared_ptr<FileService> fileService, std::shared_ptr<PackStore> packs,
                  std::shared_ptr<DatabaseService> database, std::string processName)
        : files(std::move(fileService), std::move(packs)),
          results(std::move(database)),
          service(files, results, grammars, SystemClock::shared(),
                  StorageService::Options{.processName = std::move(processName)}) {}
    BoxStorageFiles files;
    BufferedResults results;
    CachedGrammars grammars;
    StorageService service;
};

// A save in flight lives for well under this; an older temporary file is one
// a killed process left, not one another box on the folder is still writing.
constexpr std::int64_t kStaleTemporaryMillis = 10 * 60 * 1000;

// The folders the box writes its files into through writeFileAtomically, and
// the staging folders of pack installs.
void removeLeftTemporaryFiles(const std::filesystem::path& dataDir) {
    const Timestamp changedBefore{SystemClock::shared().now().millisSinceEpoch - kStaleTemporaryMillis};
    for (const char* folder : {"", "investigations", "recent", "tls"})
        removeStaleTemporaryFiles(dataDir / folder, changedBefore);
    PackStore::removeStaleStaging(dataDir / "packs", changedBefore);
}

// What the file service asks of Git: the registered repositories and their
// worktree checkouts as roots, the change feed told of changed files, and
// cached statuses cleared by a write. The Git service is held weakly, as
// every hook between services is.
FileService::Git fileServiceGit(std::weak_ptr<GitServices> git) {
    return FileService::Git{
        .repos =
            [git] {
                const auto service = git.lock();
                return service ? service->reads().repos() : std::vector<GitRepo>{};
            },
        .repo = [git](const std::string& id) -> std::optional<GitRepo> {
            const auto service = git.lock();
            return service ? service->reads().findRepo(id) : std::nullopt;
        },
        .worktree = [git](const std::string& checkout) -> std::optional<FileRoot> {
            const auto service = git.lock();
            if (!service) return std::nullopt;
            // Asked of git afresh: a worktree made a moment ago is a root at once.
            const GitWorktree found = service->checkouts().checkout(checkout);
            return FileRoot{.id = checkout, .name = found.name, .path = found.path, .isRepo = true};
        },
        .filesChanged =
            [git](const std::string& root) {
                if (const auto service = git.lock()) service->checkouts().changeWatch().note(root);
            },
        .statusesChanged = [] { GitStatusCache::shared().invalidateAll(); },
    };
}

// A change of the installed packs rescans every loaded symbol table with the
// packs now there.
PackStore::Changed symbolsFollowPacks(const std::weak_ptr<SymbolFiles>& symbols) {
    return [symbols] {
        if (const auto service = symbols.lock()) service->index().packsChanged();
    };
}

std::shared_ptr<StorageService> makeStorage(std::shared_ptr<FileService> files, std::shared_ptr<PackStore> packs,
                                            std::shared_ptr<DatabaseService> database, std::string processName) {
    auto bundle = std::make_shared<StorageBundle>(std::move(files), std::move(packs), std::move(database),
                                                  std::move(processName));
    return {bundle, &bundle->service};
}

// The project store's hooks: the saved connections, the registered
// repositories and the file service's roots are the members that exist; an
// opened project warms its roots' file indexes. The seed is the empty
// default project.
std::shared_ptr<ProjectStore> makeProjects(const std::filesystem::path& dataDir, InvestigationStore& investigations,
                                           std::weak_ptr<DatabaseService> database, std::weak_ptr<FileService> files,
                                           std::weak_ptr<GitServices> git) {
    auto seed = [] { return ProjectStore::defaultProject({}, {}, {}); };
    auto onOpen = [files](const Project& project) {
        if (const auto service = files.lock()) service->projectOpened(project, SystemClock::shared().now());
    };
    auto known = [database = std::move(database), files, git = std::move(git)] {
        ProjectStore::Known known;
        if (const auto service = files.lock())
            for (const FileRoot& root : service->roots()) (root.isRepo ? known.repos : known.folders).insert(root.id);
        if (const auto service = database.lock())
            for (const DBConnection& connection : service->connections()) known.connections.insert(connection.id);
        if (const auto service = git.lock())
            for (const GitRepo& repo : service->reads().repos()) known.repos.insert(repo.id);
        return known;
    };
    return std::make_shared<ProjectStore>(dataDir, investigations, seed, onOpen, known);
}

// The insight over the Git service, with the environment files read as the
// connection import reads pasted text; compose files are not read yet.
std::shared_ptr<WorktreeInsight> makeWorktreeInsight(std::shared_ptr<GitServices> git,
                                                     std::weak_ptr<ProjectStore> projects,
                                                     std::weak_ptr<DatabaseService> database,
                                                     std::shared_ptr<AgentSignals> signals) {
    struct Bundle {
        GitInsightSource source;
        std::shared_ptr<AgentSignals> signals;
        std::shared_ptr<WorktreeEnv> env;
        std::unique_ptr<WorktreeInsight> insight;
    };
    auto readEnvironment = [](const std::vector<std::string>& texts, const std::string& id,
                              const std::string& folder) -> std::optional<ImportedConnection> {
        try {
            return ConnectionImport::find(texts, id, folder);
        } catch (...) {
            return std::nullopt;  // the files name no database
        }
    };
    auto bundle = std::make_shared<Bundle>(Bundle{GitInsightSource(std::move(git)), std::move(signals),
                                                  std::make_shared<WorktreeEnv>(readEnvironment, nullptr), nullptr});
    auto listProjects = [projects = std::move(projects)] {
        const auto store = projects.lock();
        return store ? *store->sortedList() : std::vector<Project>{};
    };
    auto listConnections = [database = std::move(database)] {
        const auto service = database.lock();
        return service ? service->connections() : std::vector<DBConnection>{};
    };
    bundle->insight =
        std::make_unique<WorktreeInsight>(bundle->source, listProjects, listConnections, *bundle->signals, bundle->env);
    return {bundle, bundle->insight.get()};
}

}  // namespace

DaemonServices::DaemonServices(const std::filesystem::path& dataDir, std::shared_ptr<SecretStore> secrets,
                               std::optional<std::string> boxName, std::string processName)
    : dataDir(DataFolderGuard::checked(dataDir)),
      remoteWrites(std::make_shared<RemoteWriteLog>()),
      agentQueries(std::make_shared<AgentQueryLog>()),
      devices(DeviceStore::open(dataDir, boxName ? std::move(*boxName) : DeviceStore::defaultBoxName())),
      secrets(secrets ? std::move(secrets) : SecretStores::standard(dataDir)),
      investigations(std::make_shared<InvestigationStore>(dataDir)),
      databases(std::make_shared<DatabaseServices>(dataDir, this->secrets)),
      database(databases, &databases->service()),
      git(std::make_shared<GitServices>(dataDir)),
      files(FileService::create(dataDir, fileServiceGit(git), SystemClock::shared())),
      symbols(SymbolFiles::create(dataDir, files)),
      projects(makeProjects(dataDir, *investigations, database, files, git)),
      packs(std::make_shared<PackStore>(dataDir, PackManifest::entries(), symbolsFollowPacks(symbols))),
      storage(makeStorage(files, packs, database, std::move(processName))),
      signals(std::make_shared<AgentSignals>()),
      pairing(std::make_shared<PairingService>(devices, SystemClock::shared())),
      snippets(std::make_shared<SnippetStore>(dataDir)),
      compose(
          std::make_shared<ComposeService>(rootFolderLookup(files, git), DockerHost::current(), SystemClock::shared())),
      shell(std::make_shared<ShellService>(dataDir)),
      worktreeInsight(makeWorktreeInsight(git, projects, database, signals)) {
    shell->setRootLookup(rootFolderLookup(files, git));
    shell->setComposePlanner(composeShellPlanner(compose));
    removeLeftTemporaryFiles(dataDir);
    files->storage().startJanitor();
    packs->followOthersInstalls();
}

}  // namespace tolvan
