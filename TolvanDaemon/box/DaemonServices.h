#pragma once

// The one container of the box's services, built once per process from one
// data folder. tolvand's serve command and the desktop program build it the
// same way; every router and every in-process client takes its services from
// a copy. Copies share the services (every field is a shared reference), and
// the container never changes after construction.
//
// Services that do not exist yet in this build have no field: a route family
// or client call that needs one is not offered until it does.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tolvan {

class AgentQueryLog;
class AgentSignals;
class ComposeService;
class DatabaseService;
class DatabaseServices;
class DeviceStore;
class FileService;
class SymbolFiles;
class GitServices;
class InvestigationStore;
class PackStore;
class PairingService;
class ProjectStore;
class SecretStore;
class ShellService;
class SnippetStore;
class StorageService;
class WorktreeInsight;
struct RemoteGitWrite;
template <typename Write>
class BasicRemoteWriteLog;
using RemoteWriteLog = BasicRemoteWriteLog<RemoteGitWrite>;

class DaemonServices {
public:
    // Builds every service on `dataDir`. Without a secret store the standard
    // one (keyring, else the data folder's file) is used; without a box name
    // the device store's default. `processName` is the name the storage
    // report gives the process: the desktop program's own box passes
    // "tolvanbox". The device store comes first and creates the
    // data folder; the first store that fails ends construction with its error.
    // Once built, it removes the temporary files that saves killed midway left
    // in the box's folders (see removeStaleTemporaryFiles).
    explicit DaemonServices(const std::filesystem::path& dataDir, std::shared_ptr<SecretStore> secrets = nullptr,
                            std::optional<std::string> boxName = std::nullopt, std::string processName = "tolvand");

    const std::filesystem::path dataDir;
    const std::shared_ptr<RemoteWriteLog> remoteWrites;
    const std::shared_ptr<AgentQueryLog> agentQueries;
    const std::shared_ptr<DeviceStore> devices;
    const std::shared_ptr<SecretStore> secrets;  // for the database service's saved passwords
    const std::shared_ptr<InvestigationStore> investigations;
    // Before `projects`: a project keeps only connections that exist.
    // The database services, built together: runs, browsing, grid saves,
    // exports and connection files, over `database`.
    const std::shared_ptr<DatabaseServices> databases;
    // Saved connections, sessions, schemas and history: the part every
    // database operation shares (the one in `databases`, owned with it).
    const std::shared_ptr<DatabaseService> database;
    const std::shared_ptr<GitServices> git;  // registered repositories and every Git read and action
    // Before `projects`: an opened project warms its roots' file indexes.
    const std::shared_ptr<FileService> files;    // file roots, reads, writes, index and search
    const std::shared_ptr<SymbolFiles> symbols;  // symbol index of the file roots
    const std::shared_ptr<ProjectStore> projects;
    const std::shared_ptr<PackStore> packs;  // the installed language packs
    // After the services whose memory and disk it reports.
    const std::shared_ptr<StorageService> storage;
    const std::shared_ptr<AgentSignals> signals;    // the box's one instance
    const std::shared_ptr<PairingService> pairing;  // open pairings over `devices`
    const std::shared_ptr<SnippetStore> snippets;
    // Docker compose stacks of the box's roots; a root is a file root, else
    // a checkout of `git` (rootFolderLookup).
    const std::shared_ptr<ComposeService> compose;
    // Shell runs and recent commands, in the same roots; runs inside a
    // compose service are planned by `compose`.
    const std::shared_ptr<ShellService> shell;
    // A repository's worktrees with what agents did in them; over `git`.
    const std::shared_ptr<WorktreeInsight> worktreeInsight;
};

}  // namespace tolvan
