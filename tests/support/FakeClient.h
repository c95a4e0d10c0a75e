#pragma once
// A TolvanClient whose every operation is scripted by its name ("projects",
// "saveInvestigation", ...): answers, failures, a latency and deferred
// answers that the test releases. Every call is logged with its arguments
// (as JSON, in the wire coding of the records), so tests can check what was
// sent and in which order. Unscripted operations answer a default value.
// Thread-safe; the desktop's model tests call it on the GUI thread through
// their test executor, which reads the latency and the deferral of each call.

#include <any>
#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanCore/client/APIError.h"
#include "TolvanCore/client/TolvanClient.h"

namespace tolvan::testing {

struct FakeCall {
    std::string op;
    nlohmann::json args;  // one element per argument
};

// A call held back until the test releases it.
class DeferredCall {
public:
    bool isReleased() const;
    // Called once on release (at once when already released).
    void onRelease(std::function<void()> wake);
    void release();

private:
    mutable std::mutex mutex_;
    bool released_ = false;
    std::function<void()> wake_;
};

enum class FakeFailure { NotFound, Conflict, Busy, Transport, Cancelled };

class FakeClient : public TolvanClient {
public:
    // What the executor waits for after a call returned.
    struct Gate {
        std::chrono::milliseconds latency{0};
        std::shared_ptr<DeferredCall> deferred;  // none: not deferred
    };

    // Queues one answer for the next call of `op`; queued outcomes are used
    // in order, then the standing one.
    template <class T>
    void answer(const std::string& op, T value) {
        push(op, Outcome{std::any(std::move(value)), {}, {}, false}, false);
    }
    template <class T>
    void answerAlways(const std::string& op, T value) {
        push(op, Outcome{std::any(std::move(value)), {}, {}, false}, true);
    }
    // Answers by a function of the call (for example, echoing a saved record).
    template <class F>
    void respondAlways(const std::string& op, F make) {
        push(op, Outcome{{}, {}, [make](const FakeCall& call) { return std::any(make(call)); }, false}, true);
    }
    void fail(const std::string& op, FakeFailure failure);
    void failAlways(const std::string& op, FakeFailure failure);
    void fail(const std::string& op, APIError error);
    void failAlways(const std::string& op, APIError error);
    static APIError errorFor(FakeFailure failure);

    // Every later call of `op` waits this long on the test's clock.
    void setLatency(const std::string& op, std::chrono::milliseconds latency);
    // The next `count` calls of `op` wait until released.
    void deferNext(const std::string& op, int count = 1);
    // Releases the oldest waiting call of `op`; false when none waits.
    bool release(const std::string& op);
    void releaseAll();
    std::size_t waiting(const std::string& op) const;

    std::vector<FakeCall> calls() const;
    std::vector<FakeCall> calls(const std::string& op) const;
    std::size_t callCount(const std::string& op) const;
    void clearCalls();

    // The gate of the latest call; the executor takes it right after the call.
    Gate takeGate();

    using TolvanClient::fetch;
    ComposeStatus composeStacks(const std::string& rootId) override;
    ComposeStatus composeAction(const ComposeActionRequest& request) override;
    WriteResult writeRows(const std::string& connectionId, const WriteRequest& request) override;
    std::vector<FileRoot> fileRoots() override;
    FileRoot saveFileRoot(const FileRoot& root) override;
    void deleteFileRoot(const std::string& rootId) override;
    std::vector<FileEntry> listFiles(const std::string& rootId, const std::optional<std::string>& dir) override;
    FileContent readFile(const std::string& rootId, const std::string& path) override;
    std::optional<FileContent> readFileIfChanged(const std::string& rootId, const std::string& path, const std::optional<std::string>& knownETag) override;
    std::string rawFile(const std::string& rootId, const std::string& path) override;
    WriteFileResult writeFile(const std::string& rootId, const WriteFileRequest& request) override;
    std::vector<FileHit> findFiles(const std::string& rootId, const std::optional<std::string>& query, std::int64_t limit) override;
    TextSearchResult searchText(const std::string& rootId, const TextSearchRequest& request) override;
    SearchScopeInfo searchScope(const std::string& rootId) override;
    SearchScopeInfo setSearchScope(const std::string& rootId, const SearchScope& scope) override;
    std::vector<HistoryEntry> history(const std::optional<std::string>& connectionId, const std::optional<std::string>& search, std::int64_t limit) override;
    void deleteHistoryEntry(const Uuid& entryId) override;
    void clearHistory(const std::optional<std::string>& connectionId) override;
    std::vector<Snippet> snippets() override;
    Snippet saveSnippet(const Snippet& snippet) override;
    void deleteSnippet(const std::string& snippetId) override;
    RenderedSQL renderSnippet(const RenderSnippetRequest& request) override;
    ShellStatus startShellRun(const ShellRunRequest& request) override;
    ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) override;
    void stopShellRun(const Uuid& runId) override;
    std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) override;
    std::vector<DBConnection> connections() override;
    DBConnection saveConnection(const SaveConnection& connection) override;
    void deleteConnection(const std::string& connectionId) override;
    ImportedConnection importConnections(const std::string& pastedText) override;
    ConnectionTest testSavedConnection(const std::string& connectionId) override;
    ConnectionTest testConnection(const SaveConnection& connection) override;
    ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds, PasswordExport passwords, const std::optional<std::string>& passphrase) override;
    ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) override;
    DBSchema schema(const std::string& connectionId, bool refresh) override;
    BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) override;
    RowCount count(const std::string& connectionId, const BrowseRequest& request) override;
    ResultPage query(const std::string& connectionId, const QueryRequest& request) override;
    ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) override;
    CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) override;
    void releaseResult(const Uuid& resultId) override;
    TailPage tail(const std::string& connectionId, const QueryRequest& request) override;
    ExportStats exportResult(const std::string& connectionId, const ExportRequest& request, const std::filesystem::path& destination) override;
    std::vector<Project> projects() override;
    Project saveProject(const Project& project) override;
    void deleteProject(const std::string& projectId) override;
    std::vector<InvestigationSummary> investigations(const std::string& projectId) override;
    Investigation investigation(const Uuid& investigationId) override;
    std::optional<Investigation> investigationRevision(const Uuid& investigationId, std::optional<std::int64_t> knownRevision) override;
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
    GitActionResult fetch(const std::string& repoId, std::optional<bool> background) override;
    GitActionResult pull(const std::string& repoId, GitPullMode mode) override;
    GitActionResult updateBranch(const std::string& repoId, const std::string& branch) override;
    GitActionResult push(const std::string& repoId, bool force) override;
    GitActionResult switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty, std::optional<bool> leaveCommits, std::optional<bool> detach) override;
    GitActionResult createBranch(const std::string& repoId, const GitNewBranchRequest& request) override;
    GitWorktree addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) override;
    std::vector<GitStash> stashes(const std::string& repoId) override;
    GitActionResult popStash(const std::string& repoId, std::int64_t index) override;
    GitRemoteInfo remotes(const std::string& repoId) override;
    GitChanges gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after, std::chrono::milliseconds wait) override;
    GitActionResult stashAction(const std::string& repoId, std::int64_t index, GitStashAction action, const std::optional<std::string>& stashHash) override;
    GitActionResult createStash(const std::string& repoId, const std::optional<std::string>& message, bool includeUntracked) override;
    GitIgnoredFiles ignoredFiles(const std::string& repoId) override;
    GitCopyIgnoredResult copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) override;
    ImportedConnection envConnection(const std::string& repoId) override;
    GitActionResult stage(const std::string& repoId, const GitStageRequest& request) override;
    GitActionResult commit(const std::string& repoId, const std::string& message, bool amend, bool push) override;
    GitLastMessage lastMessage(const std::string& repoId) override;
    GitConflict conflict(const std::string& repoId, const std::string& path) override;
    GitActionResult resolveConflict(const std::string& repoId, const std::string& path, std::optional<GitConflictSide> take) override;
    GitActionResult operation(const std::string& repoId, GitOperationAction action,
                              const std::optional<std::string>& message) override;
    GitActionResult applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) override;
    void removeWorktree(const std::string& repoId, bool force) override;
    GitActionResult deleteBranch(const std::string& repoId, const std::string& branch, bool force) override;
    std::vector<GitRef> refs(const std::string& repoId) override;
    GitLogResponse log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit, const std::optional<std::string>& path, const std::optional<std::string>& search, const std::optional<std::string>& author, std::int64_t skip = 0) override;
    GitStatus status(const std::string& repoId) override;
    GitCommitDetail commitDetail(const std::string& repoId, const std::string& hash) override;
    GitBlame blame(const std::string& repoId, const std::string& ref, const std::string& path) override;
    GitDiffSummary diff(const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to, bool mergeBase) override;
    GitDiffSummary diffFiles(const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) override;
    GitFileDiff fileDiff(const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to, bool mergeBase, const std::string& path, const std::optional<std::string>& oldPath) override;
    GitFileContent fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) override;
    std::vector<SymbolHit> definitions(const std::string& rootId, const std::string& name, const SymbolContext& context) override;
    std::vector<SymbolHit> symbols(const std::string& rootId, const std::optional<std::string>& query, std::int64_t limit) override;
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
    struct Outcome {
        std::any value;
        std::optional<APIError> error;
        std::function<std::any(const FakeCall&)> make;
        bool transport = false;
    };
    struct Script {
        std::deque<Outcome> queued;
        std::optional<Outcome> standing;
        std::chrono::milliseconds latency{0};
        int deferNext = 0;
        std::deque<std::shared_ptr<DeferredCall>> waiting;
    };

    void push(const std::string& op, Outcome outcome, bool standing);
    // Logs the call, sets the gate and picks the outcome.
    std::optional<Outcome> begin(const std::string& op, nlohmann::json args, FakeCall& call);

    template <class R>
    R respond(const std::string& op, nlohmann::json args) {
        FakeCall call;
        std::optional<Outcome> outcome = begin(op, std::move(args), call);
        if (!outcome) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        if (outcome->transport) throwTransportFailure();
        if (outcome->error) throw *outcome->error;
        std::any value = outcome->make ? outcome->make(call) : outcome->value;
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            if (!value.has_value()) return R{};
            if (const R* typed = std::any_cast<R>(&value)) return *typed;
            throw std::logic_error("FakeClient: the answer scripted for " + op + " has the wrong type");
        }
    }


    [[noreturn]] static void throwTransportFailure();

    template <class... A>
    static nlohmann::json argList(const A&... args) {
        nlohmann::json list = nlohmann::json::array();
        (list.push_back(argJson(args)), ...);
        return list;
    }
    template <class A>
    static nlohmann::json argJson(const A& value) {
        if constexpr (std::is_same_v<A, std::chrono::milliseconds>) {
            return value.count();
        } else if constexpr (std::is_same_v<A, std::filesystem::path>) {
            return value.string();
        } else {
            return nlohmann::json(value);
        }
    }
    template <class A>
    static nlohmann::json argJson(const std::optional<A>& value) {
        return value ? argJson(*value) : nlohmann::json();
    }
    template <class A>
    static nlohmann::json argJson(const std::vector<A>& values) {
        nlohmann::json list = nlohmann::json::array();
        for (const A& v : values) list.push_back(argJson(v));
        return list;
    }

    mutable std::mutex mutex_;
    std::map<std::string, Script, std::less<>> scripts_;
    std::vector<FakeCall> calls_;
    Gate gate_;
};

}  // namespace tolvan::testing
