/*
 * Stands in for a client: a call is logged with its arguments and answered from outcomes scripted
 * beforehand, with no connection opened here. The script, the call log and the pending gate share
 * one mutex. A test first queues one-off or standing outcomes, latency or deferrals under an
 * operation name. The client methods then hand that name and their arguments to respond, while
 * begin logs a call, picks its outcome and leaves a gate for takeGate to collect. A deferred call
 * sits in its operation's waiting queue until release or releaseAll lets it go.
 */
#include "tests/support/FakeClient.h"

#include "TolvanCore/client/HttpTransport.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/ConnectionBundle.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/ImportConnectionsRequest.h"
#include "TolvanCore/db/ImportConnectionsResult.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/PasswordExport.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitCommitDetail.h"
#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/git/GitConflictSide.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/git/GitIgnoredFiles.h"
#include "TolvanCore/git/GitLastMessage.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/git/GitPick.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/BrowsePage.h"
#include "TolvanCore/query/BrowseRequest.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/ExportRequest.h"
#include "TolvanCore/query/ExportStats.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/RowCount.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanCore/query/WriteRequest.h"
#include "TolvanCore/query/WriteResult.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan::testing {

// What a broken connection throws below a client's own error mapping.
void FakeClient::throwTransportFailure() { throw TransportError("connection refused"); }

// Takes the lock because release may set the flag on another thread. The answer can turn from
// false to true right after it is read, but never back, since nothing here clears released_.
bool DeferredCall::isReleased() const {
    std::scoped_lock lock(mutex_);
    return released_;
}

// Registers what to run on release, or runs it at once when the release has already happened, so
// the order of the two calls does not matter. There is one slot: a second registration before the
// release replaces the first.
void DeferredCall::onRelease(std::function<void()> wake) {
    {
        std::scoped_lock lock(mutex_);
        // The check and the store share one lock. Otherwise release could run between them, find
        // no callback and leave this one stored for good.
        if (!released_) {
            wake_ = std::move(wake);
            return;
        }
    }
    // Reached only when already released. It runs on the caller's thread, after the inner block
    // has dropped the lock, so the callback may use this object again. It must hold a target, as
    // calling an empty std::function throws.
    wake();
}

// Marks the call released and runs the stored callback on the releasing thread. With no callback
// stored yet, only the flag is set, and a later onRelease sees it and runs its callback directly.
void DeferredCall::release() {
    std::function<void()> wake;
    {
        std::scoped_lock lock(mutex_);
        // A second release does nothing, so the callback runs at most once.
        if (released_) return;
        released_ = true;
        // Moved out under the lock so that it can be called after the lock is gone.
        wake = std::move(wake_);
    }
    // Empty when nobody has registered yet, and calling an empty std::function would throw.
    if (wake) wake();
}

// Turns a failure kind into the error with its code and text. For example, Busy gives the code
// "busy" with "the box is busy".
APIError FakeClient::errorFor(FakeFailure failure) {
    switch (failure) {
    case FakeFailure::NotFound:
        return APIError("not_found", "not found");
    case FakeFailure::Conflict:
        return APIError("conflict", "changed on the box since it was read");
    case FakeFailure::Busy:
        return APIError("busy", "the box is busy");
    case FakeFailure::Cancelled:
        return APIError("cancelled", "cancelled");
    // Leaves the switch for the "unreachable" error below. The fail and failAlways overloads that
    // take a kind never get here with Transport, because they script it as a flag on the outcome
    // instead of an APIError.
    case FakeFailure::Transport:
        break;
    }
    return APIError("unreachable", "cannot reach the box");
}

// The one place where outcomes enter a script. The first use of an operation name creates its
// script. This overload is told apart from the client's own push, which takes a repository id and
// a flag, by its parameters.
void FakeClient::push(const std::string& op, Outcome outcome, bool standing) {
    std::scoped_lock lock(mutex_);
    Script& script = scripts_[op];
    // A standing outcome replaces the previous one, while queued ones add up and are used in the
    // order they were pushed.
    if (standing) script.standing = std::move(outcome);
    else script.queued.push_back(std::move(outcome));
}

// Makes one coming call fail. Two of these in a row fail two calls, the first with the first kind.
void FakeClient::fail(const std::string& op, FakeFailure failure) {
    // Transport sets the outcome's last field and carries no APIError, which keeps it distinct
    // from an error the service itself would answer with.
    if (failure == FakeFailure::Transport) push(op, Outcome{{}, {}, {}, true}, false);
    else fail(op, errorFor(failure));
}

// Like fail with a kind, but the outcome stands: it is used whenever the operation's queue is
// empty, until another standing outcome takes its place.
void FakeClient::failAlways(const std::string& op, FakeFailure failure) {
    if (failure == FakeFailure::Transport) push(op, Outcome{{}, {}, {}, true}, true);
    else failAlways(op, errorFor(failure));
}

// Queues a ready-made error for one call, for codes that errorFor does not offer.
void FakeClient::fail(const std::string& op, APIError error) { push(op, Outcome{{}, std::move(error), {}, false}, false); }

void FakeClient::failAlways(const std::string& op, APIError error) {
    push(op, Outcome{{}, std::move(error), {}, false}, true);
}

// The latency holds for the operation's later calls until it is set again. A call that has already
// begun keeps the value copied into its gate.
void FakeClient::setLatency(const std::string& op, std::chrono::milliseconds latency) {
    std::scoped_lock lock(mutex_);
    scripts_[op].latency = latency;
}

// Counts add up: deferNext("query", 2) followed by deferNext("query", 1), with no call between,
// holds back the next three queries. Each call that begins uses up one.
void FakeClient::deferNext(const std::string& op, int count) {
    std::scoped_lock lock(mutex_);
    scripts_[op].deferNext += count;
}

// Lets the longest-waiting call of one operation go. It returns false when none is waiting, which
// includes a deferral that was asked for but whose call has not begun yet, so wait for the call to
// arrive before releasing it.
bool FakeClient::release(const std::string& op) {
    std::shared_ptr<DeferredCall> call;
    {
        std::scoped_lock lock(mutex_);
        const auto it = scripts_.find(op);
        // Looks up with find, so asking about an unknown name does not create a script for it.
        if (it == scripts_.end() || it->second.waiting.empty()) return false;
        call = it->second.waiting.front();
        // Taken off the queue under the lock, so two releases at once cannot pick the same call.
        it->second.waiting.pop_front();
    }
    // Done after mutex_ is dropped, since the callback runs inside this call and may itself use
    // the client, whose methods take that mutex.
    call->release();
    return true;
}

// Lets every call go that is waiting at this moment, oldest first within an operation. Deferrals
// not yet used up stay in place: after deferNext(op, 3) and one call, this frees that call and the
// next two are still held back.
void FakeClient::releaseAll() {
    std::vector<std::shared_ptr<DeferredCall>> all;
    {
        std::scoped_lock lock(mutex_);
        for (auto& [op, script] : scripts_) {
            // The pointers are copied before the queue is cleared, which keeps the calls alive
            // until they are released below.
            all.insert(all.end(), script.waiting.begin(), script.waiting.end());
            script.waiting.clear();
        }
    }
    // Outside the lock for the same reason as in release: a callback may start a new call, and
    // that call may join a waiting queue without disturbing this loop.
    for (const auto& call : all) call->release();
}

// How many deferred calls of an operation have begun and not been released; zero for a name never
// used. Calls that are merely slowed by latency do not count.
std::size_t FakeClient::waiting(const std::string& op) const {
    std::scoped_lock lock(mutex_);
    const auto it = scripts_.find(op);
    return it == scripts_.end() ? 0 : it->second.waiting.size();
}

// Returns a copy, so the caller can go through it while other threads add calls.
std::vector<FakeCall> FakeClient::calls() const {
    std::scoped_lock lock(mutex_);
    return calls_;
}

// The calls of one operation in the order they began. The name must match exactly, and a name that
// never occurred gives an empty list.
std::vector<FakeCall> FakeClient::calls(const std::string& op) const {
    std::scoped_lock lock(mutex_);
    std::vector<FakeCall> found;
    for (const FakeCall& call : calls_)
        if (call.op == op) found.push_back(call);
    return found;
}

// Takes no lock itself, because calls(op) does so.
std::size_t FakeClient::callCount(const std::string& op) const { return calls(op).size(); }

// Empties only the log. Scripted outcomes, latencies, deferrals and waiting calls stay as they
// are, so a test can drop its setup calls and keep its script.
void FakeClient::clearCalls() {
    std::scoped_lock lock(mutex_);
    calls_.clear();
}

// Hands over the gate that the latest begin left and puts an empty one in its place, so a gate is
// used for one call only. It has to follow its own begin before another begin overwrites the slot.
FakeClient::Gate FakeClient::takeGate() {
    std::scoped_lock lock(mutex_);
    return std::exchange(gate_, Gate{});
}

// Opens a call: logs it, prepares its gate and picks its outcome, all under one lock so that
// simultaneous calls each get their own queue entry. With fail(op, Busy) and failAlways(op,
// Conflict) set, the first call gets Busy and the later ones Conflict.
std::optional<FakeClient::Outcome> FakeClient::begin(const std::string& op, nlohmann::json args, FakeCall& call) {
    std::scoped_lock lock(mutex_);
    // Fills the caller's record too, so it has the name and arguments without reading the log,
    // which clearCalls may empty meanwhile.
    call = FakeCall{op, std::move(args)};
    // Logged before the outcome is known, so calls that fail or are still held back show up in
    // calls() as well.
    calls_.push_back(call);
    Script& script = scripts_[op];
    // Starts from the operation's latency and no deferral, which also wipes whatever an earlier
    // call left in the slot.
    gate_ = Gate{script.latency, nullptr};
    if (script.deferNext > 0) {
        --script.deferNext;
        gate_.deferred = std::make_shared<DeferredCall>();
        // The gate and the waiting queue share the same object: the call gets it through its gate,
        // and release finds it through the queue.
        script.waiting.push_back(gate_.deferred);
    }
    // The outcome is settled here, when the call begins, and not on its release. An outcome pushed
    // while a deferred call waits therefore goes to a later call.
    if (!script.queued.empty()) {
        Outcome outcome = std::move(script.queued.front());
        script.queued.pop_front();
        return outcome;
    }
    // Copied and not moved, because it has to serve the following calls too.
    return script.standing;
}

// The pattern of the methods below: the string is the key for scripts, waiting queue and log, and
// the arguments are listed in the order they are declared. Change a string and scripts set under
// the old name no longer reach the method.
ComposeStatus FakeClient::composeStacks(const std::string& rootId) {
    return respond<ComposeStatus>("composeStacks", argList(rootId));
}

ComposeStatus FakeClient::composeAction(const ComposeActionRequest& request) {
    return respond<ComposeStatus>("composeAction", argList(request));
}

WriteResult FakeClient::writeRows(const std::string& connectionId, const WriteRequest& request) {
    return respond<WriteResult>("writeRows", argList(connectionId, request));
}

std::vector<FileRoot> FakeClient::fileRoots() {
    return respond<std::vector<FileRoot>>("fileRoots", argList());
}

// Keeps no root of its own, and fileRoots has a separate script. A test that expects the saved
// root in the next list has to script that list as well.
FileRoot FakeClient::saveFileRoot(const FileRoot& root) {
    return respond<FileRoot>("saveFileRoot", argList(root));
}

// Has no result to give, but is logged and scripted by name like the others, so a deletion can be
// made to fail or wait.
void FakeClient::deleteFileRoot(const std::string& rootId) {
    respond<void>("deleteFileRoot", argList(rootId));
}

std::vector<FileEntry> FakeClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    return respond<std::vector<FileEntry>>("listFiles", argList(rootId, dir));
}

FileContent FakeClient::readFile(const std::string& rootId, const std::string& path) {
    return respond<FileContent>("readFile", argList(rootId, path));
}

// The result type is itself optional, so an empty value is a proper answer here, which readFile
// cannot give. The two have separate names: failing one leaves the other alone.
std::optional<FileContent> FakeClient::readFileIfChanged(const std::string& rootId, const std::string& path, const std::optional<std::string>& knownETag) {
    return respond<std::optional<FileContent>>("readFileIfChanged", argList(rootId, path, knownETag));
}

std::string FakeClient::rawFile(const std::string& rootId, const std::string& path) {
    return respond<std::string>("rawFile", argList(rootId, path));
}

WriteFileResult FakeClient::writeFile(const std::string& rootId, const WriteFileRequest& request) {
    return respond<WriteFileResult>("writeFile", argList(rootId, request));
}

std::vector<FileHit> FakeClient::findFiles(const std::string& rootId, const std::optional<std::string>& query, std::int64_t limit) {
    return respond<std::vector<FileHit>>("findFiles", argList(rootId, query, limit));
}

TextSearchResult FakeClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return respond<TextSearchResult>("searchText", argList(rootId, request));
}

SearchScopeInfo FakeClient::searchScope(const std::string& rootId) {
    return respond<SearchScopeInfo>("searchScope", argList(rootId));
}

SearchScopeInfo FakeClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    return respond<SearchScopeInfo>("setSearchScope", argList(rootId, scope));
}

std::vector<HistoryEntry> FakeClient::history(const std::optional<std::string>& connectionId, const std::optional<std::string>& search, std::int64_t limit) {
    return respond<std::vector<HistoryEntry>>("history", argList(connectionId, search, limit));
}

void FakeClient::deleteHistoryEntry(const Uuid& entryId) {
    respond<void>("deleteHistoryEntry", argList(entryId));
}

void FakeClient::clearHistory(const std::optional<std::string>& connectionId) {
    respond<void>("clearHistory", argList(connectionId));
}

std::vector<Snippet> FakeClient::snippets() {
    return respond<std::vector<Snippet>>("snippets", argList());
}

Snippet FakeClient::saveSnippet(const Snippet& snippet) {
    return respond<Snippet>("saveSnippet", argList(snippet));
}

void FakeClient::deleteSnippet(const std::string& snippetId) {
    respond<void>("deleteSnippet", argList(snippetId));
}

RenderedSQL FakeClient::renderSnippet(const RenderSnippetRequest& request) {
    return respond<RenderedSQL>("renderSnippet", argList(request));
}

ShellStatus FakeClient::startShellRun(const ShellRunRequest& request) {
    return respond<ShellStatus>("startShellRun", argList(request));
}

// The wait is only logged as an argument; this method does not sleep for it. Use setLatency or
// deferNext to make a poll take time.
ShellPoll FakeClient::pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) {
    return respond<ShellPoll>("pollShellRun", argList(runId, after, wait));
}

void FakeClient::stopShellRun(const Uuid& runId) {
    respond<void>("stopShellRun", argList(runId));
}

std::vector<ShellRecentEntry> FakeClient::shellRecent(const std::vector<std::string>& rootIds) {
    return respond<std::vector<ShellRecentEntry>>("shellRecent", argList(rootIds));
}

std::vector<DBConnection> FakeClient::connections() {
    return respond<std::vector<DBConnection>>("connections", argList());
}

DBConnection FakeClient::saveConnection(const SaveConnection& connection) {
    return respond<DBConnection>("saveConnection", argList(connection));
}

void FakeClient::deleteConnection(const std::string& connectionId) {
    respond<void>("deleteConnection", argList(connectionId));
}

// Not to be confused with importConnectionFile, which has its own name and script. The pasted text
// is passed on unparsed.
ImportedConnection FakeClient::importConnections(const std::string& pastedText) {
    return respond<ImportedConnection>("importConnections", argList(pastedText));
}

ConnectionTest FakeClient::testSavedConnection(const std::string& connectionId) {
    return respond<ConnectionTest>("testSavedConnection", argList(connectionId));
}

// Scripted apart from testSavedConnection, although both give a ConnectionTest: this one takes the
// connection's data, the other an id.
ConnectionTest FakeClient::testConnection(const SaveConnection& connection) {
    return respond<ConnectionTest>("testConnection", argList(connection));
}

ConnectionBundle FakeClient::exportConnections(const std::optional<std::vector<std::string>>& connectionIds, PasswordExport passwords, const std::optional<std::string>& passphrase) {
    return respond<ConnectionBundle>("exportConnections", argList(connectionIds, passwords, passphrase));
}

ImportConnectionsResult FakeClient::importConnectionFile(const ImportConnectionsRequest& request) {
    return respond<ImportConnectionsResult>("importConnectionFile", argList(request));
}

DBSchema FakeClient::schema(const std::string& connectionId, bool refresh) {
    return respond<DBSchema>("schema", argList(connectionId, refresh));
}

BrowsePage FakeClient::browse(const std::string& connectionId, const BrowseRequest& request) {
    return respond<BrowsePage>("browse", argList(connectionId, request));
}

// Takes the same request as browse but is scripted on its own, so a page can arrive while its
// count fails or is held back.
RowCount FakeClient::count(const std::string& connectionId, const BrowseRequest& request) {
    return respond<RowCount>("count", argList(connectionId, request));
}

ResultPage FakeClient::query(const std::string& connectionId, const QueryRequest& request) {
    return respond<ResultPage>("query", argList(connectionId, request));
}

// Logged under its own name, so fetching further pages does not raise the call count of "query",
// which returns the same type.
ResultPage FakeClient::resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) {
    return respond<ResultPage>("resultPage", argList(resultId, offset, limit));
}

CellValue FakeClient::resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) {
    return respond<CellValue>("resultCell", argList(resultId, row, column));
}

void FakeClient::releaseResult(const Uuid& resultId) {
    respond<void>("releaseResult", argList(resultId));
}

TailPage FakeClient::tail(const std::string& connectionId, const QueryRequest& request) {
    return respond<TailPage>("tail", argList(connectionId, request));
}

// The destination is only logged as an argument, and this method opens no file there.
ExportStats FakeClient::exportResult(const std::string& connectionId, const ExportRequest& request, const std::filesystem::path& destination) {
    return respond<ExportStats>("exportResult", argList(connectionId, request, destination));
}

std::vector<Project> FakeClient::projects() {
    return respond<std::vector<Project>>("projects", argList());
}

Project FakeClient::saveProject(const Project& project) {
    return respond<Project>("saveProject", argList(project));
}

void FakeClient::deleteProject(const std::string& projectId) {
    respond<void>("deleteProject", argList(projectId));
}

std::vector<InvestigationSummary> FakeClient::investigations(const std::string& projectId) {
    return respond<std::vector<InvestigationSummary>>("investigations", argList(projectId));
}

Investigation FakeClient::investigation(const Uuid& investigationId) {
    return respond<Investigation>("investigation", argList(investigationId));
}

// As with readFileIfChanged, an empty result is a valid answer. The known revision is logged and
// not compared with anything here.
std::optional<Investigation> FakeClient::investigationRevision(const Uuid& investigationId, std::optional<std::int64_t> knownRevision) {
    return respond<std::optional<Investigation>>("investigationRevision", argList(investigationId, knownRevision));
}

Investigation FakeClient::createInvestigation(const NewInvestigation& request) {
    return respond<Investigation>("createInvestigation", argList(request));
}

Investigation FakeClient::saveInvestigation(const Investigation& investigation) {
    return respond<Investigation>("saveInvestigation", argList(investigation));
}

void FakeClient::deleteInvestigation(const Uuid& investigationId) {
    respond<void>("deleteInvestigation", argList(investigationId));
}

std::vector<RecentItem> FakeClient::recent(const std::string& projectId) {
    return respond<std::vector<RecentItem>>("recent", argList(projectId));
}

// The items come before the project id, both in the parameters and in the logged arguments.
std::vector<RecentItem> FakeClient::setRecent(const std::vector<RecentItem>& items, const std::string& projectId) {
    return respond<std::vector<RecentItem>>("setRecent", argList(items, projectId));
}

std::vector<GitRepo> FakeClient::repos() {
    return respond<std::vector<GitRepo>>("repos", argList());
}

GitRepo FakeClient::saveRepo(const GitRepo& repo) {
    return respond<GitRepo>("saveRepo", argList(repo));
}

void FakeClient::deleteRepo(const std::string& repoId) {
    respond<void>("deleteRepo", argList(repoId));
}

std::vector<GitWorktree> FakeClient::worktrees(const std::string& repoId) {
    return respond<std::vector<GitWorktree>>("worktrees", argList(repoId));
}

GitEnvironment FakeClient::gitEnvironment() {
    return respond<GitEnvironment>("gitEnvironment", argList());
}

// Returns the same type as gitEnvironment but has its own script, so the two can be given
// different answers.
GitEnvironment FakeClient::checkGit() {
    return respond<GitEnvironment>("checkGit", argList());
}

GitLocalDrivers FakeClient::drivers(const std::string& repoId) {
    return respond<GitLocalDrivers>("drivers", argList(repoId));
}

GitRepo FakeClient::setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) {
    return respond<GitRepo>("setTrust", argList(repoId, trust, fingerprint));
}

GitActionResult FakeClient::fetch(const std::string& repoId, std::optional<bool> background) {
    return respond<GitActionResult>("fetch", argList(repoId, background));
}

GitActionResult FakeClient::pull(const std::string& repoId, GitPullMode mode) {
    return respond<GitActionResult>("pull", argList(repoId, mode));
}

GitActionResult FakeClient::updateBranch(const std::string& repoId, const std::string& branch) {
    return respond<GitActionResult>("updateBranch", argList(repoId, branch));
}

// The client operation, logged as "push". It shares its name with the private-looking scripting
// step above only in C++ terms: two arguments, the second a bool, select this one.
GitActionResult FakeClient::push(const std::string& repoId, bool force) {
    return respond<GitActionResult>("push", argList(repoId, force));
}

// Both optional flags are passed on as they are, set or not, so dirty, leaveCommits and detach
// keep their places in the argument list.
GitActionResult FakeClient::switchBranch(const std::string& repoId, const std::string& branch, GitDirtySwitch dirty, std::optional<bool> leaveCommits, std::optional<bool> detach) {
    return respond<GitActionResult>("switchBranch", argList(repoId, branch, dirty, leaveCommits, detach));
}

GitActionResult FakeClient::createBranch(const std::string& repoId, const GitNewBranchRequest& request) {
    return respond<GitActionResult>("createBranch", argList(repoId, request));
}

GitWorktree FakeClient::addWorktree(const std::string& repoId, const GitNewWorktreeRequest& request) {
    return respond<GitWorktree>("addWorktree", argList(repoId, request));
}

std::vector<GitStash> FakeClient::stashes(const std::string& repoId) {
    return respond<std::vector<GitStash>>("stashes", argList(repoId));
}

GitActionResult FakeClient::popStash(const std::string& repoId, std::int64_t index) {
    return respond<GitActionResult>("popStash", argList(repoId, index));
}

GitRemoteInfo FakeClient::remotes(const std::string& repoId) {
    return respond<GitRemoteInfo>("remotes", argList(repoId));
}

// As in pollShellRun, the wait is only logged. A long poll that stays open is made with
// deferNext("gitChanges") and ended with release.
GitChanges FakeClient::gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after, std::chrono::milliseconds wait) {
    return respond<GitChanges>("gitChanges", argList(repoIds, after, wait));
}

GitActionResult FakeClient::stashAction(const std::string& repoId, std::int64_t index, GitStashAction action, const std::optional<std::string>& stashHash) {
    return respond<GitActionResult>("stashAction", argList(repoId, index, action, stashHash));
}

GitActionResult FakeClient::createStash(const std::string& repoId, const std::optional<std::string>& message, bool includeUntracked) {
    return respond<GitActionResult>("createStash", argList(repoId, message, includeUntracked));
}

GitIgnoredFiles FakeClient::ignoredFiles(const std::string& repoId) {
    return respond<GitIgnoredFiles>("ignoredFiles", argList(repoId));
}

GitCopyIgnoredResult FakeClient::copyIgnored(const std::string& repoId, const std::vector<std::string>& paths) {
    return respond<GitCopyIgnoredResult>("copyIgnored", argList(repoId, paths));
}

ImportedConnection FakeClient::envConnection(const std::string& repoId) {
    return respond<ImportedConnection>("envConnection", argList(repoId));
}

GitActionResult FakeClient::stage(const std::string& repoId, const GitStageRequest& request) {
    return respond<GitActionResult>("stage", argList(repoId, request));
}

// Here push is the bool parameter, which hides the member functions of that name. A commit with it
// set is still one logged call, "commit", and adds none named "push".
GitActionResult FakeClient::commit(const std::string& repoId, const std::string& message, bool amend, bool push) {
    return respond<GitActionResult>("commit", argList(repoId, message, amend, push));
}

GitLastMessage FakeClient::lastMessage(const std::string& repoId) {
    return respond<GitLastMessage>("lastMessage", argList(repoId));
}

GitConflict FakeClient::conflict(const std::string& repoId, const std::string& path) {
    return respond<GitConflict>("conflict", argList(repoId, path));
}

GitActionResult FakeClient::resolveConflict(const std::string& repoId, const std::string& path, std::optional<GitConflictSide> take) {
    return respond<GitActionResult>("resolveConflict", argList(repoId, path, take));
}

// The message is left out of the argument list when absent, unlike other optional arguments here,
// which are passed on even when empty. A check of the logged arguments must expect two without a
// message and three with one.
GitActionResult FakeClient::operation(const std::string& repoId, GitOperationAction action,
                                      const std::optional<std::string>& message) {
    return respond<GitActionResult>("operation", message ? argList(repoId, action, *message) : argList(repoId, action));
}

GitActionResult FakeClient::applyCommit(const std::string& repoId, GitPick pick, const std::string& hash) {
    return respond<GitActionResult>("applyCommit", argList(repoId, pick, hash));
}

void FakeClient::removeWorktree(const std::string& repoId, bool force) {
    respond<void>("removeWorktree", argList(repoId, force));
}

GitActionResult FakeClient::deleteBranch(const std::string& repoId, const std::string& branch, bool force) {
    return respond<GitActionResult>("deleteBranch", argList(repoId, branch, force));
}

std::vector<GitRef> FakeClient::refs(const std::string& repoId) {
    return respond<std::vector<GitRef>>("refs", argList(repoId));
}

// The numbers are far apart in the argument list: for log("r", "main", 50, {}, {}, {}, 100) the
// limit 50 is the third argument and the skip 100 the seventh.
GitLogResponse FakeClient::log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit, const std::optional<std::string>& path, const std::optional<std::string>& search, const std::optional<std::string>& author, std::int64_t skip) {
    return respond<GitLogResponse>("log", argList(repoId, ref, limit, path, search, author, skip));
}

GitStatus FakeClient::status(const std::string& repoId) {
    return respond<GitStatus>("status", argList(repoId));
}

GitCommitDetail FakeClient::commitDetail(const std::string& repoId, const std::string& hash) {
    return respond<GitCommitDetail>("commitDetail", argList(repoId, hash));
}

GitBlame FakeClient::blame(const std::string& repoId, const std::string& ref, const std::string& path) {
    return respond<GitBlame>("blame", argList(repoId, ref, path));
}

GitDiffSummary FakeClient::diff(const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to, bool mergeBase) {
    return respond<GitDiffSummary>("diff", argList(repoId, from, to, mergeBase));
}

// Gives the same type as diff under another name and with the part as an extra last argument, so a
// script for "diff" has no effect on it.
GitDiffSummary FakeClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    return respond<GitDiffSummary>("diffFiles", argList(repoId, from, to, mergeBase, part));
}

// The flag comes before the two paths, and the old path is last, passed on even when it is empty.
GitFileDiff FakeClient::fileDiff(const std::string& repoId, const std::optional<std::string>& from, const std::optional<std::string>& to, bool mergeBase, const std::string& path, const std::optional<std::string>& oldPath) {
    return respond<GitFileDiff>("fileDiff", argList(repoId, from, to, mergeBase, path, oldPath));
}

GitFileContent FakeClient::fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) {
    return respond<GitFileContent>("fileAtRef", argList(repoId, ref, path));
}

std::vector<SymbolHit> FakeClient::definitions(const std::string& rootId, const std::string& name, const SymbolContext& context) {
    return respond<std::vector<SymbolHit>>("definitions", argList(rootId, name, context));
}

std::vector<SymbolHit> FakeClient::symbols(const std::string& rootId, const std::optional<std::string>& query, std::int64_t limit) {
    return respond<std::vector<SymbolHit>>("symbols", argList(rootId, query, limit));
}

SymbolStatus FakeClient::symbolStatus(const std::string& rootId) {
    return respond<SymbolStatus>("symbolStatus", argList(rootId));
}

std::vector<LanguagePackInfo> FakeClient::languagePacks() {
    return respond<std::vector<LanguagePackInfo>>("languagePacks", argList());
}

// The name is singular although the request type is plural; scripts have to use "installPack".
void FakeClient::installPack(const InstallPacksRequest& request) {
    respond<void>("installPack", argList(request));
}

void FakeClient::removePack(const std::string& packId) {
    respond<void>("removePack", argList(packId));
}

void FakeClient::rebuildIndex(const std::string& rootId) {
    respond<void>("rebuildIndex", argList(rootId));
}

StorageReport FakeClient::storage() {
    return respond<StorageReport>("storage", argList());
}

MemoryFreed FakeClient::freeMemory() {
    return respond<MemoryFreed>("freeMemory", argList());
}

DiskCleaned FakeClient::cleanDisk() {
    return respond<DiskCleaned>("cleanDisk", argList());
}

// The rules go in as a logged argument and are not kept here, so a later storage call is not
// changed by them.
StorageRules FakeClient::setStorageRules(const StorageRules& rules) {
    return respond<StorageRules>("setStorageRules", argList(rules));
}

void FakeClient::unloadIndex(const std::string& rootId) {
    respond<void>("unloadIndex", argList(rootId));
}

// Separate from unloadIndex and rebuildIndex, which take the same root id: the logged name is what
// tells the three apart.
void FakeClient::deleteIndex(const std::string& rootId) {
    respond<void>("deleteIndex", argList(rootId));
}

}  // namespace tolvan::testing
