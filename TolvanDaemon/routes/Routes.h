#pragma once

// The box's route families. Each adds its routes to one listener's "v1"
// group; handlers keep shared references to the services they call, so the
// container passed in need not outlive the registration.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanDaemon/devices/DeviceAdministration.h"
#include "TolvanDaemon/http/Fwd.h"
#include "TolvanDaemon/server/Daemon.h"

namespace tolvan {

class AgentQueryLog;
class AgentSignals;
class DatabaseService;
class DatabaseServices;
class GitServices;
class WorktreeInsight;
class ComposeService;
class InvestigationStore;
class PackStore;
class StorageService;
class SymbolFiles;
class FileService;
class ProjectStore;
struct RemoteGate;
struct WriteFileRequest;
struct WriteFileResult;
class DaemonServices;
class DeviceStore;
class PairingService;
class HistoryStore;
class SnippetStore;
class ShellService;
class ProjectStore;
struct RemoteGitWrite;
template <typename Write>
class BasicRemoteWriteLog;
struct GitWorktree;
struct RenderSnippetRequest;
struct RenderedSQL;

// GET/PUT/DELETE "projects"...
void registerProjectRoutes(RouteGroup& v1, std::shared_ptr<ProjectStore> projects);
// "investigations" and "investigations/:id": saved workspaces.
void registerInvestigationRoutes(RouteGroup& v1, std::shared_ptr<InvestigationStore> investigations,
                                 std::shared_ptr<ProjectStore> projects);
// GET/PUT "recent": a project's recent items.
void registerRecentRoutes(RouteGroup& v1, std::shared_ptr<InvestigationStore> investigations,
                          std::shared_ptr<ProjectStore> projects);
// "storage", "storage/free-memory", "storage/clean-disk", "storage/rules".
void registerStorageRoutes(RouteGroup& v1, std::shared_ptr<StorageService> storage);

// "connections..." (saved connections), "db/:id/..." (work on a database),
// "db/results/..." (buffered results) and "agent-queries".
void registerConnectionRoutes(RouteGroup& v1, std::shared_ptr<DatabaseService> database,
                              std::shared_ptr<DatabaseServices> databases, std::shared_ptr<ProjectStore> projects,
                              std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                              std::shared_ptr<AgentQueryLog> agentQueries);

// The query history of the database service; on the agent socket only the
// connections open to agents.
void registerHistoryRoutes(RouteGroup& v1, std::shared_ptr<DatabaseService> database);
// "history" and "history/:id": the query history. `visibility`, when set,
// gives per request which connections' entries the caller may see.
using HistoryVisibility = std::function<std::function<bool(const std::string&)>(const RequestContext&)>;
void registerHistoryRoutes(RouteGroup& v1, std::shared_ptr<HistoryStore> history, HistoryVisibility visibility = {});
// "snippets", "snippets/:id" and "snippets/render".
void registerSnippetRoutes(RouteGroup& v1, std::shared_ptr<SnippetStore> snippets);
// The render route's work, shared with the in-process client: an absent or
// unknown kind renders as Postgres.
RenderedSQL renderSnippetRequest(const RenderSnippetRequest& request);

// POST "agents/notify". The worktrees are those of every registered
// repository, in the order of their repositories' names, read fresh per call.
// `wake`, when set, is told the checkout id a notice reached.
using WorktreeSource = std::function<std::vector<GitWorktree>()>;
using NoticeWake = std::function<void(const std::string& checkout)>;
void registerAgentRoutes(RouteGroup& v1, std::shared_ptr<AgentSignals> signals, std::shared_ptr<GitServices> git);
void registerAgentRoutes(RouteGroup& v1, AgentSignals& signals, WorktreeSource worktrees, NoticeWake wake = {});

// Pairing and device administration. On TCP: POST "pair" (a device presents
// a code, no key needed) and GET/DELETE "devices/self" (a paired device about
// itself). On the admin socket, under "admin": "pairings" with their long
// poll and decisions, and "devices" to list, rename, disconnect and remove.
// Nothing on the agent socket. `setups` gives the running box's setup links.
void registerDeviceRoutes(Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services, SetupLinks setups);
void registerPairingRoutes(RouteGroup& v1, std::shared_ptr<PairingService> pairing,
                           std::shared_ptr<DeviceStore> devices);
void registerAdminRoutes(RouteGroup& admin, std::shared_ptr<DeviceAdministration> administration);

// GET "packs", POST "packs/install" (202 at once), DELETE "packs/:id".
void registerPackRoutes(RouteGroup& v1, std::shared_ptr<PackStore> packs);
// GET "compose" and POST "compose/action": a root's docker compose stack.
// Other devices pass the project's shell switch; agents are kept out.
void registerComposeRoutes(RouteGroup& v1, std::shared_ptr<ComposeService> compose,
                           std::shared_ptr<ProjectStore> projects,
                           std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> log);
// "shell/runs", "shell/runs/:id" and "shell/recent": shell runs and the
// recent commands, behind the shell gate for every caller but this computer.
void registerShellRoutes(RouteGroup& v1, std::shared_ptr<ShellService> shell, std::shared_ptr<ProjectStore> projects,
                         std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites);
// "files/roots", "files/:root/..." (listing, reads, raw bytes, writes, find,
// search, scopes, index administration). Roots are added and removed only
// by this computer; other devices write files through the remote-write gate.
void registerFileRoutes(RouteGroup& v1, std::shared_ptr<FileService> files, std::shared_ptr<ProjectStore> projects,
                        std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites);
// "files/:root/definitions", "files/:root/symbols" and "files/:root/symbols/status".
void registerSymbolRoutes(RouteGroup& v1, std::shared_ptr<SymbolFiles> symbols);
// A write another device asks for: refused unless a project holding the root
// takes file edits from other devices, and guarded against git's own
// configuration unless it also takes their git writes; logged either way.
WriteFileResult remoteFileWrite(const RemoteGate& gate, ProjectStore& projects, FileService& files,
                                const std::string& root, const WriteFileRequest& request);
// The repository registry ("repos", "repos/:id", drivers, trust,
// "remote-writes") and every Git read, with the change feed "git/changes".
void registerGitRoutes(RouteGroup& v1, std::shared_ptr<GitServices> git, std::shared_ptr<ProjectStore> projects,
                       std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                       std::shared_ptr<WorktreeInsight> insight, std::shared_ptr<FileService> files);

// Every Git action on a checkout ("repos/:id/fetch", ".../switch", ...) and
// the reads that serve them (stashes, remotes, conflict, last-message,
// ignored files). Other
// devices pass the git-write gate; ignored files are this computer's only.
void registerGitActionRoutes(RouteGroup& v1, std::shared_ptr<GitServices> git, std::shared_ptr<ProjectStore> projects,
                             std::shared_ptr<BasicRemoteWriteLog<RemoteGitWrite>> remoteWrites,
                             std::shared_ptr<FileService> files, std::shared_ptr<SymbolFiles> symbols);

// Every family a listener serves; the agent notices only on the two sockets.
void registerBoxRoutes(Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services);

}  // namespace tolvan
