#pragma once
// The client family carried to one box over HTTP(S), or over a unix socket
// through a transport. It sends the device key, pins the box's certificate,
// checks the protocol level, waits and retries after 429, and turns every
// refusal and failure into one APIError. Thread-safe: calls may overlap; the
// mutable state (version handshake, revocation report, schema cache) sits
// behind one mutex that is never held across an exchange or a callback.
//
// The client's own error codes: "version_mismatch", "invalid" (a path that
// makes no URL; a certificate fetch from a box that is not https),
// "bad_response", "http_<status>" (an error status without the box's error
// body), "unreachable", "pin_mismatch", "bad_certificate" (a key that cannot
// be pinned) and "unsupported" (a route that an older box lacks).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/client/HttpTransport.h"
#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/client/APIError.h"
#include "TolvanCore/client/VersionMismatch.h"

namespace tolvan {

class PinningDelegate;
struct Health;
struct AgentNotifyRequest;
struct AgentNotifyResult;
struct NewPairing;
struct PairingOffer;
struct Pairing;
struct PairedDevice;
struct DeviceList;
struct PairRedeem;
struct PairGranted;

class RemoteClient final : public TolvanClient {
public:
    // How the client waits before it repeats a request the box answered 429.
    using Sleeper = std::function<void(std::chrono::milliseconds)>;
    using QueryItems = std::map<std::string, std::optional<std::string>>;

    // The protocol level this client speaks.
    static constexpr std::int64_t kLevel = 4;
    static constexpr std::chrono::milliseconds kRequestTimeout{60'000};
    static constexpr std::chrono::milliseconds kExportTimeout{3'600'000};
    static constexpr std::chrono::milliseconds kPairTimeout{100'000};
    static constexpr int kMaxRetries = 2;  // after 429; so at most 3 sends per call

    // The body of exchanges that send an empty record: "{}".
    struct Empty {};

    // `baseURL` is the box's root ("https://box.local:7421/"); request paths
    // are resolved relative to it. With a `pin` an https box must show the key
    // of that pin; without one its certificate is judged by the system's
    // authorities. A `transport` replaces the connection the base URL names
    // (the unix socket clients). Construction never fails: a base URL that
    // makes no URL fails each request with "invalid".
    explicit RemoteClient(std::string baseURL, std::optional<std::string> token = std::nullopt,
                          std::optional<std::string> pin = std::nullopt,
                          std::shared_ptr<HttpTransport> transport = nullptr, Sleeper sleep = nullptr);
    ~RemoteClient() override;
    RemoteClient(const RemoteClient&) = delete;
    RemoteClient& operator=(const RemoteClient&) = delete;

    const std::string& baseURL() const { return baseURL_; }
    const std::optional<std::string>& pin() const { return pin_; }

    // Told once, when the box answers that this device was removed.
    void setOnAccessRevoked(std::function<void(const APIError&)> callback);
    // Told once, when box and client are found unable to talk. Only a client
    // with this callback checks the box's version in the background.
    void setOnVersionMismatch(std::function<void(const VersionMismatch&)> callback);

    // Asks the box for its health and judges it; never fails (none when the
    // box cannot be asked). Once a mismatch is recorded, every request but
    // "health" fails with "version_mismatch" for the client's whole life.
    std::optional<VersionMismatch> health();
    std::optional<VersionMismatch> adoptHealth(const Health& health);
    // The box's health unjudged; fails like any call.
    Health fetchHealth();
    // Starts at most one background health check (only with a mismatch callback).
    void startVersionCheck();
    // Waits for a running background health check to end.
    void waitForVersionCheck();

    // One exchange. `path` is relative to the base URL, already percent-
    // encoded, with its query. Answers statuses 200 to 399 (304 included);
    // throws APIError for everything else.
    HttpResponse send(std::string_view method, const std::string& path, std::optional<std::string> body = std::nullopt,
                      const HttpHeaders& extraHeaders = {},
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    HttpRequest makeRequest(std::string_view method, const std::string& path, std::optional<std::string> body) const;
    static APIError apiError(std::string_view body, std::optional<int> status);
    APIError transportError(const TransportError& error) const;

    // "?" and the items sorted by name, absent values left out, names and
    // values percent-encoded ("+" as "%2B", a blank as "%20").
    static std::string queryString(const QueryItems& items);
    // An id percent-encoded as exactly one path segment: "/" and a segment of
    // dots are escaped too, so no id can reach another route.
    static std::string pathSegment(std::string_view id);
    // The pin of an https box's key, fetched before a device trusts it.
    static std::string fetchPin(const std::string& url);
    // The entity tag of a saved workspace's revision: "\"rev-12\"" (none is 0).
    static std::string revisionETag(std::optional<std::int64_t> revision);

    // Agents, pairing and device administration (the admin calls are
    // answered only on the box's admin socket).
    AgentNotifyResult notifyAgent(const AgentNotifyRequest& request);
    PairingOffer createPairing(const NewPairing& request);
    // Long poll: answers when the pairing's state is no longer `seen`, or
    // when `wait` passed (the box caps it at 30 s).
    Pairing pairingStatus(const std::string& pairingId, const std::string& seen, std::chrono::milliseconds wait);
    void cancelPairing(const std::string& pairingId);
    void denyPairing(const std::string& pairingId);
    PairedDevice approvePairing(const std::string& pairingId);
    DeviceList adminDevices();
    PairedDevice renameDevice(const std::string& deviceId, const std::string& name);
    void disconnectDevice(const std::string& deviceId);
    void removeDevice(const std::string& deviceId);
    // The device side of pairing: presents the code to the box at `url`
    // (pinned with `pin` when the url is https) and returns its grant.
    static PairGranted pair(const PairRedeem& redeem, const std::string& url, const std::optional<std::string>& pin);
    PairedDevice deviceSelf();
    void removeDeviceSelf();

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

    // TolvanClient: connections and databases
    std::vector<DBConnection> connections() override;
    DBConnection saveConnection(const SaveConnection& connection) override;
    void deleteConnection(const std::string& connectionId) override;
    ImportedConnection importConnections(const std::string& pastedText) override;
    ConnectionTest testSavedConnection(const std::string& connectionId) override;
    ConnectionTest testConnection(const SaveConnection& connection) override;
    ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& connectionIds,
                                       PasswordExport passwords, const std::optional<std::string>& passphrase) override;
    ImportConnectionsResult importConnectionFile(const ImportConnectionsRequest& request) override;
    // A schema answer that does not decode fails with the DecodeError itself.
    DBSchema schema(const std::string& connectionId, bool refresh) override;
    BrowsePage browse(const std::string& connectionId, const BrowseRequest& request) override;
    RowCount count(const std::string& connectionId, const BrowseRequest& request) override;
    ResultPage query(const std::string& connectionId, const QueryRequest& request) override;
    ResultPage resultPage(const Uuid& resultId, std::int64_t offset, std::int64_t limit) override;
    CellValue resultCell(const Uuid& resultId, std::int64_t row, std::int64_t column) override;
    void releaseResult(const Uuid& resultId) override;
    TailPage tail(const std::string& connectionId, const QueryRequest& request) override;
    // A destination that cannot be written fails with the file system's error.
    ExportStats exportResult(const std::string& connectionId, const ExportRequest& request,
                             const std::filesystem::path& destination) override;

    // TolvanClient: projects, saved workspaces, recent items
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

    // TolvanClient: repositories and Git
    using TolvanClient::fetch;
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

    // TolvanClient: symbols, language packs, indexes, storage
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
    // The parts of the base URL that requests are built from.
    struct Endpoint {
        bool valid = false;
        std::string scheme;  // "http" or "https"
        std::string host;    // without the brackets of an IPv6 literal
        std::uint16_t port = 0;
        std::string path = "/";  // ends with "/"
    };
    struct CachedSchema {
        std::string etag;
        std::shared_ptr<const DBSchema> schema;
    };

    static Endpoint parseBaseURL(std::string_view url);
    // The request target ("/v1/x?y") of a relative path; none when the path makes no URL.
    std::optional<std::string> resolve(std::string_view path) const;
    static std::chrono::milliseconds retryWait(const std::optional<std::string>& retryAfter);
    HttpTransport* activeTransport() const;

    // The typed exchange: the body (if any) goes out as JSON, the answer is
    // decoded as `Answer`; an answer that does not decode fails with
    // "bad_response" after asking for a version check. Defined in
    // RemoteClientExchange.h, which only the client's own sources include.
    template <class Answer>
    Answer request(std::string_view method, const std::string& path);
    template <class Answer, class Body>
    Answer request(std::string_view method, const std::string& path, const Body& body);
    template <class Answer>
    Answer decodeAnswer(const std::string& bytes, bool checkVersionOnFailure);
    // An exchange whose answer body is not read.
    void sendNothing(std::string_view method, const std::string& path, std::optional<std::string> body = std::nullopt);

    const std::string baseURL_;
    const Endpoint endpoint_;
    const std::optional<std::string> token_;
    const std::optional<std::string> pin_;
    std::shared_ptr<PinningDelegate> pinning_;
    std::shared_ptr<HttpTransport> session_;    // the connection the base URL names
    std::shared_ptr<HttpTransport> transport_;  // replaces session_ when set
    Sleeper sleep_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, CachedSchema> schemas_;
    std::function<void(const APIError&)> onAccessRevoked_;
    bool revokedReported_ = false;
    std::function<void(const VersionMismatch&)> onVersionMismatch_;
    std::optional<VersionMismatch> mismatch_;
    bool lostBox_ = false;
    bool checkingVersion_ = false;
    std::thread versionCheck_;
};

void to_json(nlohmann::json& j, const RemoteClient::Empty& v);

// A client of the box's unix socket at `path` (the admin or the agent socket):
// base URL "http://localhost/", no key, no pin.
std::unique_ptr<RemoteClient> socketClient(const std::string& path);

}  // namespace tolvan
