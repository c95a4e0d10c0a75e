#include "TolvanDaemon/box/DaemonServices.h"

#include <utility>
#include <vector>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/box/AgentQueryLog.h"
#include "TolvanDaemon/box/AgentSignals.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "TolvanDaemon/devices/PairingService.h"
#include "TolvanDaemon/box/RemoteWriteLog.h"
#include "TolvanDaemon/devices/SecretStores.h"
#include "TolvanDaemon/box/StorageService.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// The storage view's side of the file service: its indexes, caches and rules.
struct FileStorage final : StorageFiles {
    explicit FileStorage(std::shared_ptr<FileService> files) : files(std::move(files)) {}
    std::vector<IndexUsage> indexUsage() override { return files->indexUsage(); }
    std::vector<PackStorage> packStorage() override { return {}; }
    Unloaded freeMemory() override {
        auto [roots, bytes] = files->unloadClosed();
        return {std::move(roots), bytes};
    }
    DiskCleaned cleanDisk(bool manual, Timestamp now) override { return files->cleanDisk(manual, now); }
    StorageRules storageRules() override { return files->storageRules(); }
    void setStorageRules(const StorageRules& rules) override { files->setStorageRules(rules); }

    std::shared_ptr<FileService> files;
};

struct NoResults final : StorageResults {
    std::int64_t resultCount() override { return 0; }
    std::int64_t resultBytes() override { return 0; }
};

struct NoGrammars final : StorageGrammars {
    std::vector<GrammarMemory> stats() override { return {}; }
    Evicted freeMemory() override { return {}; }
};

// The storage service with the sources it holds; the service's shared
// pointer keeps the whole bundle alive.
struct StorageBundle {
    explicit StorageBundle(std::shared_ptr<FileService> fileService) : files(std::move(fileService)) {}
    FileStorage files;
    NoResults results;
    NoGrammars grammars;
    StorageService service{files, results, grammars, SystemClock::shared()};
};

// A save in flight lives for well under this; an older temporary file is one
// a killed process left, not one another box on the folder is still writing.
constexpr std::int64_t kStaleTemporaryMillis = 10 * 60 * 1000;

// The folders the box writes its files into through writeFileAtomically.
void removeLeftTemporaryFiles(const std::filesystem::path& dataDir) {
    const Timestamp changedBefore{SystemClock::shared().now().millisSinceEpoch - kStaleTemporaryMillis};
    for (const char* folder : {"", "investigations", "recent", "tls"})
        removeStaleTemporaryFiles(dataDir / folder, changedBefore);
}

// What the file service sees of Git until the Git service stands: no
// repositories or worktrees as roots; a written file clears cached statuses.
FileService::Git fileServiceGit() {
    return FileService::Git{.statusesChanged = [] { GitStatusCache::shared().invalidateAll(); }};
}

std::shared_ptr<StorageService> makeStorage(std::shared_ptr<FileService> files) {
    auto bundle = std::make_shared<StorageBundle>(std::move(files));
    return {bundle, &bundle->service};
}

// The project store's hooks: the saved connections and the file service's
// roots (repositories and folders) are the members that exist; an opened
// project warms its roots' file indexes. The seed is the empty default
// project.
std::shared_ptr<ProjectStore> makeProjects(const std::filesystem::path& dataDir, InvestigationStore& investigations,
                                           std::weak_ptr<DatabaseService> database, std::weak_ptr<FileService> files) {
    auto seed = [] { return ProjectStore::defaultProject({}, {}, {}); };
    auto onOpen = [files](const Project& project) {
        if (const auto service = files.lock()) service->projectOpened(project, SystemClock::shared().now());
    };
    auto known = [database = std::move(database), files] {
        ProjectStore::Known known;
        if (const auto service = files.lock())
            for (const FileRoot& root : service->roots())
                (root.isRepo ? known.repos : known.folders).insert(root.id);
        if (const auto service = database.lock())
            for (const DBConnection& connection : service->connections()) known.connections.insert(connection.id);
        return known;
    };
    return std::make_shared<ProjectStore>(dataDir, investigations, seed, onOpen, known);
}

}  // namespace

DaemonServices::DaemonServices(const std::filesystem::path& dataDir, std::shared_ptr<SecretStore> secrets,
                               std::optional<std::string> boxName)
    : dataDir(dataDir),
      remoteWrites(std::make_shared<RemoteWriteLog>()),
      agentQueries(std::make_shared<AgentQueryLog>()),
      devices(DeviceStore::open(dataDir, boxName ? std::move(*boxName) : DeviceStore::defaultBoxName())),
      secrets(secrets ? std::move(secrets) : SecretStores::standard(dataDir)),
      investigations(std::make_shared<InvestigationStore>(dataDir)),
      database(std::make_shared<DatabaseService>(dataDir, this->secrets)),
      files(FileService::create(dataDir, fileServiceGit(), SystemClock::shared())),
      projects(makeProjects(dataDir, *investigations, database, files)),
      storage(makeStorage(files)),
      signals(std::make_shared<AgentSignals>()),
      pairing(std::make_shared<PairingService>(devices, SystemClock::shared())),
      snippets(std::make_shared<SnippetStore>(dataDir)) {
    removeLeftTemporaryFiles(dataDir);
    files->startJanitor();
}

}  // namespace tolvan
