#pragma once
// The client family carried out in the same process: each operation calls the
// box's service directly, with no HTTP, no middleware, no request limit and no
// gate for other devices or agents, acting as this computer itself. A failing
// service's error is turned into the APIError the box's route would answer,
// and an operation whose service this build does not have fails as a box
// without that route answers a RemoteClient, so a caller cannot tell the two
// clients apart.
//
// A plain value over shared services: copies share them, it keeps no state of
// its own and has nothing to open or close. Thread-safe: calls may overlap;
// each service serializes its own state. Operations that take several steps
// (resolve a project, then read) are not atomic as a whole.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/client/TolvanClient.h"

namespace tolvan {

class ComposeService;
class DaemonServices;
class DatabaseService;
class DatabaseServices;
class FileService;
class SymbolFiles;
class GitServices;
class InvestigationStore;
class PackStore;
class ProjectStore;
class SnippetStore;
class ShellService;
class StorageService;
class WorktreeInsight;

class LocalClient final : public TolvanClient {
public:
    // What ends the client's long waits early (the change feed's): asked
    // at every call, so the owner can end the waits of the calls running
    // now and let later ones wait again. None: they wait their time out.
    using WaitStop = std::function<std::stop_token()>;

    explicit LocalClient(const DaemonServices& services, WaitStop waitStop = {});

    // TolvanComposeClient
    ComposeStatus composeStacks(const std::string& rootId) override;
    ComposeStatus composeAction(const ComposeActionRequest& request) override;

    // TolvanDBWriteClient
    WriteResult writeRows(const std::string& connectionId, const WriteRequest& request) override;

    // TolvanFilesClient
    std::vector<FileRoot> fileRoots() override;
    FileRoot saveFileRoot(const FileRoot& root) override;
    void deleteFileRoot(const std::string& rootId) override;
    std::vector<FileEntry> listFiles(const std::string& rootId, const std::optional<std::string>& dir) override;
    FileContent readFile(const std::string& rootId, const std::string& path) override;
    std::optional<FileContent> readFileIfChanged(const std::string& rootId, const std::string& path,
                                                 const std::optional<std::string>& knownETag) override;
    std::string rawFile(const std::string& rootId, const std::string& path) override;
    WriteFileResult writeFile(const std::string& rootId, const WriteFileRequest& request) override;
    std::vector<FileHit> findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                   std::int64_t limit) override;
    TextSearchResult searchText(const std::string& rootId, const TextSearchRequest& request) override;
    SearchScopeInfo searchScope(const std::string& rootId) override;
    SearchScopeInfo setSearchScope(const std::string& rootId, const SearchScope& scope) override;

    // TolvanHistoryClient
    std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId,
                                      const std::optional<std::string>& search, std::int64_t limit) override;
    void deleteHistoryEntry(const Uuid& entryId) override;
    void clearHistory(const std::optional<std::string>& connectionId) override;
    std::vector<Snippet> snippets() override;
    Snippet saveSnippet(const Snippet& snippet) override;
    void deleteSnippet(const std::string& snippetId) override;
    RenderedSQL renderSnippet(const RenderSnippetRequest& request) override;

    // TolvanShellClient
    ShellStatus startShellRun(const ShellRunRequest& request) override;
    ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) override;
    void stopShellRun(const Uuid& runId) override;
    std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) override;

    // TolvanClient: every operation below whose service this build lacks fails as
    // a box without its route answers a RemoteClient.
    std::vector<DBConnection> connections() override;
    DBConnection saveConnection(const SaveConnection& connection) override;
    void deleteConnection(const std::string& connectionId) override;
    ImportedConnection importConnections(const std::string& pastedText) override;
    ConnectionTest testSavedConnection(const std::string& connectionId) override;
    ConnectionTest testConnection(const SaveConnection& connection) override;
    ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                       PasswordExport passwords, const std::optional<std::string>& passphrase) override;
    ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) override;
    DBSchema schema(const std::string& connectionId, bool refresh) override;
    BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) override;
    RowCount count(const std::string& connectionId, const BrowseRequest& request) override;
    ResultPage query(const std::string& connectionId, const QueryRequest& request) override;
    ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) override;
    CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) override;
    void releaseResult(const Uuid& resultId) override;
    TailPage tail(const std::string& connectionId, const QueryRequest& request) override;
    ExportStats exportResult(const std::string& connectionId, const ExportRequest& request,
                             const std::filesystem::path& destination) override;
    std::vector<Project> projects() override;
    Project saveProject(const Project& project) override;
    void deleteProject(const std::string& projectId) override;
    std::vector<InvestigationSummary> investigations(const std::string& projectId) override;
    Investigation investigation(const Uuid& investigationId) override;
    std::optional<Investigation> investigationRevision(const Uuid& investigationId,
                                                       std::optional<std::int64_t> knownRevision) override;
    Investigation createInvestigation(const NewInvestigation& request) override;
    Investigation saveInvestigation(const Investigation& investigation) override;
    void deleteInvestigation(const Uuid& investigationId) override;
    std::vector<RecentItem> recent(const std::string& projectId) override;
    std::vector<RecentItem> setRecent(const std::vector<RecentItem>& items, const std::string& projectId) override;
    std::vector<GitRepo> repos() override;
    GitRepo saveRepo(const GitRepo& repo) override;
    void deleteRepo(const std::string& repoId) override;
    std::vector<GitWorktree> worktrees(const std::string& repoId) override;
    GitEnvironment gitEnvironment() override;
    GitEnvironment checkGit() override;
    GitLocalDrivers drivers(const std::string& repoId) override;
    GitRepo setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) override;
    using TolvanClient::fetch;
    GitActionResult fetch(const std::string& repoId, std::optional<bool> background) override;
    GitActionResult pull(const std::string& repoId, GitPullMode mode) override;
    GitActionResult updateBranch(const std::string& repoId, const std::string& branch) override;
    GitActionResult push(const std::string& repoId, bool force) override;
    GitActionResult switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty,
                                 std::optional<bool> leaveCommits, std::optional<bool> detach) override;
    GitActionResult createBranch(const std::string& repoId, const GitNewBranchRequest& request) override;
    GitWorktree addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) override;
    std::vector<GitStash> stashes(const std::string& repoId) override;
    GitActionResult popStash(const std::string& repoId, std::int64_t index) override;
    GitRemoteInfo remotes(const std::string& repoId) override;
    GitChanges gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                          std::chrono::milliseconds wait) override;
    GitActionResult stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                const std::optional<std::string>& stashHash) override;
    GitActionResult createStash(const std::string& repoId, const std::optional<std::string>& message,
                                bool includeUntracked) override;
    GitIgnoredFiles ignoredFiles(const std::string& repoId) override;
    GitCopyIgnoredResult copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) override;
    ImportedConnection envConnection(const std::string& repoId) override;
    GitActionResult stage(const std::string& repoId, const GitStageRequest& request) override;
    GitActionResult commit(const std::string& repoId, const std::string& message, bool amend, bool push) override;
    GitLastMessage lastMessage(const std::string& repoId) override;
    GitConflict conflict(const std::string& repoId, const std::string& path) override;
    GitActionResult resolveConflict(const std::string& repoId, const std::string& path,
                                    std::optional<GitConflictSide> take) override;
    GitActionResult operation(const std::string& repoId, GitOperationAction action,
                              const std::optional<std::string>& message) override;
    GitActionResult applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) override;
    void removeWorktree(const std::string& repoId, bool force) override;
    GitActionResult deleteBranch(const std::string& repoId, const std::string& branch, bool force) override;
    std::vector<GitRef> refs(const std::string& repoId) override;
    GitLogResponse log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                       const std::optional<std::string>& path, const std::optional<std::string>& search,
                       const std::optional<std::string>& author, std::int64_t skip = 0) override;
    GitStatus status(const std::string& repoId) override;
    GitCommitDetail commitDetail(const std::string& repoId, const std::string& hash) override;
    GitBlame blame(const std::string& repoId, const std::string& ref, const std::string& path) override;
    GitDiffSummary diff(const std::string& repoId, const std::optional<std::string>& from,
                        const std::optional<std::string>& to, bool mergeBase) override;
    GitDiffSummary diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                             const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) override;
    GitFileDiff fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                         const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                         const std::optional<std::string>& oldPath) override;
    GitFileContent fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) override;
    std::vector<SymbolHit> definitions(const std::string& rootId, const std::string& name,
                                       const SymbolContext& context) override;
    std::vector<SymbolHit> symbols(const std::string& rootId, const std::optional<std::string>& query,
                                   std::int64_t limit) override;
    SymbolStatus symbolStatus(const std::string& rootId) override;
    std::vector<LanguagePackInfo> languagePacks() override;
    void installPack(const InstallPacksRequest& request) override;
    void removePack(const std::string& packId) override;
    void rebuildIndex(const std::string& rootId) override;
    StorageReport storage() override;
    MemoryFreed freeMemory() override;
    DiskCleaned cleanDisk() override;
    StorageRules setStorageRules(const StorageRules& rules) override;
    void unloadIndex(const std::string& rootId) override;
    void deleteIndex(const std::string& rootId) override;

private:
    WaitStop waitStop_;
    std::shared_ptr<InvestigationStore> investigations_;
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<StorageService> storage_;
    std::shared_ptr<SnippetStore> snippets_;
    std::shared_ptr<DatabaseService> database_;
    std::shared_ptr<DatabaseServices> databases_;
    std::shared_ptr<PackStore> packs_;
    std::shared_ptr<ComposeService> compose_;
    std::shared_ptr<ShellService> shell_;
    std::shared_ptr<FileService> files_;
    std::shared_ptr<SymbolFiles> symbols_;
    std::shared_ptr<GitServices> git_;
    std::shared_ptr<WorktreeInsight> worktreeInsight_;
};

}  // namespace tolvan
