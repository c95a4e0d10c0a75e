#pragma once
// The family of interfaces through which every front end calls the box.
// `RemoteClient` carries it over HTTP(S) or a unix socket, `LocalClient`
// calls the box's services in the same process; a caller cannot tell them
// apart. Code that needs only part of the box (a shell card, a file card) is
// written against the narrow interface it needs.
//
// Every operation is a blocking call that returns the box's wire record or
// throws `APIError` (its `code` names the reason: the box's own codes, plus a
// client's own ones such as "unreachable" or "version_mismatch"). Operations
// marked "or none" answer nothing when the thing is unchanged since what the
// caller holds; that is not an error. Operations returning void complete once
// the box has carried out the request. Implementations are thread-safe:
// calls of one holder may overlap and complete in any order.
//
// Records are only named here, so including this header stays cheap; a caller
// includes the record headers it uses.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct Uuid;

// Connections, databases and results
struct DBConnection;
struct SaveConnection;
struct ImportedConnection;
struct ConnectionTest;
enum class PasswordExport;
struct ConnectionBundle;
struct ImportConnectionsRequest;
struct ImportConnectionsResult;
struct DBSchema;
struct BrowseRequest;
struct BrowsePage;
struct RowCount;
struct QueryRequest;
struct ResultPage;
struct CellValue;
struct TailPage;
struct ExportRequest;
struct ExportStats;
struct WriteRequest;
struct WriteResult;

// Projects, saved workspaces, recent items
struct Project;
struct Investigation;
struct InvestigationSummary;
struct NewInvestigation;
struct RecentItem;

// Repositories and Git
struct GitRepo;
struct GitWorktree;
struct GitEnvironment;
struct GitLocalDrivers;
struct GitActionResult;
enum class GitPullMode;
enum class GitDirtySwitch;
struct GitNewBranchRequest;
struct GitNewWorktreeRequest;
struct GitStash;
struct GitRemoteInfo;
struct GitChanges;
enum class GitStashAction;
struct GitIgnoredFiles;
struct GitCopyIgnoredResult;
struct GitStageRequest;
struct GitLastMessage;
struct GitConflict;
enum class GitConflictSide;
enum class GitOperationAction;
enum class GitPick;
struct GitRef;
struct GitLogResponse;
struct GitStatus;
struct GitCommitDetail;
struct GitBlame;
struct GitDiffSummary;
enum class GitDiffPart;
struct GitFileDiff;
struct GitFileContent;

// Files, search, symbols, language packs, storage
struct FileRoot;
struct FileEntry;
struct FileContent;
struct WriteFileRequest;
struct WriteFileResult;
struct FileHit;
struct TextSearchRequest;
struct TextSearchResult;
struct SearchScope;
struct SearchScopeInfo;
struct SymbolContext;
struct SymbolHit;
struct SymbolStatus;
struct LanguagePackInfo;
struct InstallPacksRequest;
struct StorageReport;
struct MemoryFreed;
struct DiskCleaned;
struct StorageRules;

// History, snippets, shell, compose
struct HistoryEntry;
struct Snippet;
struct RenderSnippetRequest;
struct RenderedSQL;
struct ShellRunRequest;
struct ShellStatus;
struct ShellPoll;
struct ShellRecentEntry;
struct ComposeStatus;
struct ComposeActionRequest;

class TolvanComposeClient {
public:
    virtual ~TolvanComposeClient() = default;

    // The docker compose stack of the folder behind a file root.
    virtual ComposeStatus composeStacks(const std::string& rootId) = 0;
    // Starts, stops or restarts one service; answers the stack afterwards.
    virtual ComposeStatus composeAction(const ComposeActionRequest& request) = 0;
};

class TolvanDBWriteClient {
public:
    virtual ~TolvanDBWriteClient() = default;

    virtual WriteResult writeRows(const std::string& connectionId, const WriteRequest& request) = 0;
};

class TolvanFilesClient {
public:
    virtual ~TolvanFilesClient() = default;

    virtual std::vector<FileRoot> fileRoots() = 0;
    virtual FileRoot saveFileRoot(const FileRoot& root) = 0;
    virtual void deleteFileRoot(const std::string& rootId) = 0;
    // No folder lists the root's top folder.
    virtual std::vector<FileEntry> listFiles(const std::string& rootId, const std::optional<std::string>& dir) = 0;
    virtual FileContent readFile(const std::string& rootId, const std::string& path) = 0;
    // None when the file still has `knownETag`; without a tag it reads as readFile.
    virtual std::optional<FileContent> readFileIfChanged(const std::string& rootId, const std::string& path,
                                                         const std::optional<std::string>& knownETag) = 0;
    // The file's bytes exactly as stored.
    virtual std::string rawFile(const std::string& rootId, const std::string& path) = 0;
    virtual WriteFileResult writeFile(const std::string& rootId, const WriteFileRequest& request) = 0;
    virtual std::vector<FileHit> findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                           std::int64_t limit) = 0;
    // Text search and search scopes fail with "unsupported" on a box that lacks them.
    virtual TextSearchResult searchText(const std::string& rootId, const TextSearchRequest& request) = 0;
    virtual SearchScopeInfo searchScope(const std::string& rootId) = 0;
    virtual SearchScopeInfo setSearchScope(const std::string& rootId, const SearchScope& scope) = 0;
};

class TolvanHistoryClient {
public:
    virtual ~TolvanHistoryClient() = default;

    virtual std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId,
                                              const std::optional<std::string>& search, std::int64_t limit) = 0;
    virtual void deleteHistoryEntry(const Uuid& entryId) = 0;
    // No connection clears the whole history.
    virtual void clearHistory(const std::optional<std::string>& connectionId) = 0;
    virtual std::vector<Snippet> snippets() = 0;
    virtual Snippet saveSnippet(const Snippet& snippet) = 0;
    virtual void deleteSnippet(const std::string& snippetId) = 0;
    virtual RenderedSQL renderSnippet(const RenderSnippetRequest& request) = 0;
};

class TolvanShellClient {
public:
    virtual ~TolvanShellClient() = default;

    virtual ShellStatus startShellRun(const ShellRunRequest& request) = 0;
    // Output from line `after` on. The box holds the call until there is some,
    // the run ended or `wait` passed (it caps the wait at 2 s); poll again
    // with the answer's `next`.
    virtual ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) = 0;
    virtual void stopShellRun(const Uuid& runId) = 0;
    virtual std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) = 0;
};

class TolvanClient : public TolvanComposeClient,
                     public TolvanDBWriteClient,
                     public TolvanFilesClient,
                     public TolvanHistoryClient,
                     public TolvanShellClient {
public:
    ~TolvanClient() override = default;

    // Saved connections
    virtual std::vector<DBConnection> connections() = 0;
    virtual DBConnection saveConnection(const SaveConnection& connection) = 0;
    virtual void deleteConnection(const std::string& connectionId) = 0;
    // Reads one connection from pasted text (a URL, a .env line, ...).
    virtual ImportedConnection importConnections(const std::string& pastedText) = 0;
    virtual ConnectionTest testSavedConnection(const std::string& connectionId) = 0;
    virtual ConnectionTest testConnection(const SaveConnection& connection) = 0;
    // No ids exports every connection.
    virtual ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                               PasswordExport passwords,
                                               const std::optional<std::string>& passphrase) = 0;
    // Imports a bundle that exportConnections made.
    virtual ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) = 0;

    // Work on a database
    virtual DBSchema schema(const std::string& connectionId, bool refresh) = 0;
    virtual BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) = 0;
    virtual RowCount count(const std::string& connectionId, const BrowseRequest& request) = 0;
    virtual ResultPage query(const std::string& connectionId, const QueryRequest& request) = 0;
    virtual ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) = 0;
    virtual CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) = 0;
    virtual void releaseResult(const Uuid& resultId) = 0;
    virtual TailPage tail(const std::string& connectionId, const QueryRequest& request) = 0;
    // Writes the exported rows to `destination`, replacing a file there.
    virtual ExportStats exportResult(const std::string& connectionId, const ExportRequest& request,
                                     const std::filesystem::path& destination) = 0;

    // Projects, saved workspaces, recent items
    virtual std::vector<Project> projects() = 0;
    virtual Project saveProject(const Project& project) = 0;
    virtual void deleteProject(const std::string& projectId) = 0;
    virtual std::vector<InvestigationSummary> investigations(const std::string& projectId) = 0;
    virtual Investigation investigation(const Uuid& investigationId) = 0;
    // None when the box's revision is `knownRevision` (no revision counts as 0).
    virtual std::optional<Investigation> investigationRevision(const Uuid& investigationId,
                                                               std::optional<std::int64_t> knownRevision) = 0;
    virtual Investigation createInvestigation(const NewInvestigation& request) = 0;
    virtual Investigation saveInvestigation(const Investigation& investigation) = 0;
    virtual void deleteInvestigation(const Uuid& investigationId) = 0;
    virtual std::vector<RecentItem> recent(const std::string& projectId) = 0;
    virtual std::vector<RecentItem> setRecent(const std::vector<RecentItem>& items, const std::string& projectId) = 0;

    // Repositories and Git
    virtual std::vector<GitRepo> repos() = 0;
    virtual GitRepo saveRepo(const GitRepo& repo) = 0;
    virtual void deleteRepo(const std::string& repoId) = 0;
    virtual std::vector<GitWorktree> worktrees(const std::string& repoId) = 0;
    virtual GitEnvironment gitEnvironment() = 0;
    // Looks for git on the box again.
    virtual GitEnvironment checkGit() = 0;
    virtual GitLocalDrivers drivers(const std::string& repoId) = 0;
    virtual GitRepo setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) = 0;
    virtual GitActionResult fetch(const std::string& repoId, std::optional<bool> background) = 0;
    // The same as fetch with no background flag.
    GitActionResult fetch(const std::string& repoId);
    virtual GitActionResult pull(const std::string& repoId, GitPullMode mode) = 0;
    // Fails with "unsupported" on a box that cannot update a branch it is not on.
    virtual GitActionResult updateBranch(const std::string& repoId, const std::string& branch) = 0;
    virtual GitActionResult push(const std::string& repoId, bool force) = 0;
    virtual GitActionResult switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty,
                                         std::optional<bool> leaveCommits, std::optional<bool> detach) = 0;
    virtual GitActionResult createBranch(const std::string& repoId, const GitNewBranchRequest& request) = 0;
    virtual GitWorktree addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) = 0;
    virtual std::vector<GitStash> stashes(const std::string& repoId) = 0;
    virtual GitActionResult popStash(const std::string& repoId, std::int64_t index) = 0;
    virtual GitRemoteInfo remotes(const std::string& repoId) = 0;
    // Long poll: answers when one of `repoIds` changed after generation
    // `after` (none: at once, with the current generation), or when `wait`
    // passed (the box caps it at 25 s).
    virtual GitChanges gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                  std::chrono::milliseconds wait) = 0;
    virtual GitActionResult stashAction(const std::string& repoId, std::int64_t index, GitStashAction action,
                                        const std::optional<std::string>& stashHash) = 0;
    virtual GitActionResult createStash(const std::string& repoId, const std::optional<std::string>& message,
                                        bool includeUntracked) = 0;
    virtual GitIgnoredFiles ignoredFiles(const std::string& repoId) = 0;
    virtual GitCopyIgnoredResult copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) = 0;
    // The database that the checkout's environment files name.
    virtual ImportedConnection envConnection(const std::string& repoId) = 0;
    virtual GitActionResult stage(const std::string& repoId, const GitStageRequest& request) = 0;
    virtual GitActionResult commit(const std::string& repoId, const std::string& message, bool amend, bool push) = 0;
    virtual GitLastMessage lastMessage(const std::string& repoId) = 0;
    virtual GitConflict conflict(const std::string& repoId, const std::string& path) = 0;
    virtual GitActionResult resolveConflict(const std::string& repoId, const std::string& path,
                                            std::optional<GitConflictSide> take) = 0;
    // `message`: for continuing a merge, the commit message to use instead
    // of git's merge message; other operations ignore it.
    virtual GitActionResult operation(const std::string& repoId, GitOperationAction action,
                                      const std::optional<std::string>& message = std::nullopt) = 0;
    // Reverts or cherry-picks one commit.
    virtual GitActionResult applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) = 0;
    // `repoId` names the worktree's own checkout.
    virtual void removeWorktree(const std::string& repoId, bool force) = 0;
    virtual GitActionResult deleteBranch(const std::string& repoId, const std::string& branch, bool force) = 0;
    virtual std::vector<GitRef> refs(const std::string& repoId) = 0;
    // An absent filter is no filter; an empty text is sent as given. `skip`
    // leaves out that many of the newest commits, so a long history is read
    // page by page (0 is not sent; a box that does not page ignores it).
    virtual GitLogResponse log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                               const std::optional<std::string>& path, const std::optional<std::string>& search,
                               const std::optional<std::string>& author, std::int64_t skip = 0) = 0;
    virtual GitStatus status(const std::string& repoId) = 0;
    virtual GitCommitDetail commitDetail(const std::string& repoId, const std::string& hash) = 0;
    virtual GitBlame blame(const std::string& repoId, const std::string& ref, const std::string& path) = 0;
    virtual GitDiffSummary diff(const std::string& repoId, const std::optional<std::string>& from,
                                const std::optional<std::string>& to, bool mergeBase) = 0;
    virtual GitDiffSummary diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                     const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) = 0;
    virtual GitFileDiff fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                 const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                 const std::optional<std::string>& oldPath) = 0;
    virtual GitFileContent fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) = 0;

    // Symbols, language packs, indexes, storage
    virtual std::vector<SymbolHit> definitions(const std::string& rootId, const std::string& name,
                                               const SymbolContext& context) = 0;
    virtual std::vector<SymbolHit> symbols(const std::string& rootId, const std::optional<std::string>& query,
                                           std::int64_t limit) = 0;
    virtual SymbolStatus symbolStatus(const std::string& rootId) = 0;
    virtual std::vector<LanguagePackInfo> languagePacks() = 0;
    virtual void installPack(const InstallPacksRequest& request) = 0;
    virtual void removePack(const std::string& packId) = 0;
    virtual void rebuildIndex(const std::string& rootId) = 0;
    virtual StorageReport storage() = 0;
    virtual MemoryFreed freeMemory() = 0;
    virtual DiskCleaned cleanDisk() = 0;
    virtual StorageRules setStorageRules(const StorageRules& rules) = 0;
    virtual void unloadIndex(const std::string& rootId) = 0;
    virtual void deleteIndex(const std::string& rootId) = 0;
};

}  // namespace tolvan
