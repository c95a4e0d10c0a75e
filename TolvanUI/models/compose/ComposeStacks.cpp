/*
 * Keeps the last compose status held for each root and answers lookups from that map without a new
 * request. Single loads, the probe over all roots and service actions refresh it, and their
 * results go through store and drop, which signal only real changes. Work that waits on the client
 * holds a guarded pointer to this object and checks it after resuming, because the object can be
 * destroyed meanwhile. Shell access is checked before a status is requested or a card is opened.
 */
#include "TolvanUI/models/compose/ComposeStacks.h"

#include "TolvanCore/client/TolvanComposeClient.h"
#include "TolvanCore/compose/ComposeCommandLine.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeShellCards.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

// Holds a service's key in the busy set for as long as its action runs,
// failure and a closing window included.
class ComposeStacks::BusyMark {
public:
    BusyMark(ComposeStacks* owner, std::string key) : owner_(owner), key_(std::move(key)) {
        // Inserts the member, since the parameter has already been moved from.
        owner->busy_.insert(key_);
        Q_EMIT owner->busyChanged();
    }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;
    ~BusyMark() {
        // The mark lives in a coroutine frame that can outlast the owner; the guarded pointer is
        // null by then and there is no set left to clean.
        if (!owner_) return;
        owner_->busy_.erase(key_);
        Q_EMIT owner_->busyChanged();
    }

private:
    QPointer<ComposeStacks> owner_;
    std::string key_;
};

ComposeStacks::ComposeStacks(ProjectList& projects, Reporter& reporter, Workspace& workspace,
                             const ConnectionSchemas& schemas, ClientCalls calls, Clock& clock, QObject* parent)
    : ComposeServices(parent),
      projects_(projects),
      reporter_(reporter),
      workspace_(workspace),
      schemas_(schemas),
      calls_(std::move(calls)),
      clock_(clock) {}

// Cancelling makes a probe round stop at its next check instead of going on through the remaining
// roots.
ComposeStacks::~ComposeStacks() { probing_.cancel(); }

const ComposeStatus* ComposeStacks::status(const std::string& rootId) const {
    const auto it = statuses_.find(rootId);
    return it == statuses_.end() ? nullptr : &it->second;
}

std::vector<ComposeStacks::Stack> ComposeStacks::stacks() const {
    std::vector<Stack> list;
    // Walking the project list rather than the map gives the stacks the roots' order and leaves
    // out statuses whose root is no longer listed.
    for (const FileRoot& root : projects_.roots())
        if (const ComposeStatus* held = status(root.id); held && held->hasCompose())
            list.push_back({root.id, root.name, *held});
    return list;
}

bool ComposeStacks::hasLive() const {
    for (const auto& [root, held] : statuses_)
        if (held.hasCompose() && held.live) return true;
    return false;
}

std::string ComposeStacks::busyKey(const std::string& rootId, const std::string& service) {
    return rootId + "/" + service;
}

bool ComposeStacks::isBusy(const std::string& rootId, const std::string& service) const {
    return busy_.contains(busyKey(rootId, service));
}

bool ComposeStacks::shellAllowed(const std::string& id) const {
    if (projects_.ownBox()) return true;
    const std::string main = gitMainCheckoutPath(id);
    // One project with the shell on is enough, and it may contain either the root itself or the
    // main checkout path derived from it.
    for (const Project& project : projects_.projects())
        if (project.shellOn() && (project.containsRoot(main) || project.containsRoot(id))) return true;
    return false;
}

void ComposeStacks::store(const std::string& rootId, const ComposeStatus& status) {
    const auto it = statuses_.find(rootId);
    // An equal status returns before the signals, so repeated loads with the same answer cause no
    // redraws.
    if (it != statuses_.end() && it->second == status) return;
    statuses_[rootId] = status;
    Q_EMIT statusesChanged();
    Q_EMIT composeStacksChanged();
}

void ComposeStacks::drop(const std::string& rootId) {
    if (!statuses_.erase(rootId)) return;
    Q_EMIT statusesChanged();
    Q_EMIT composeStacksChanged();
}

QCoro::Task<> ComposeStacks::load(std::string rootId) {
    QPointer<ComposeStacks> self(this);
    // A root that has lost shell access also loses its held status, so an old stack does not stay
    // listed.
    if (!shellAllowed(rootId)) {
        drop(rootId);
        co_return;
    }
    auto ask = [rootId](TolvanComposeClient& c) { return c.composeStacks(rootId); };
    auto answer = co_await calls_.run(std::move(ask));
    if (!self) co_return;
    // A failed request drops the status as well: the map holds what the latest load or action
    // answered, not the last success.
    if (answer) store(rootId, *answer);
    else drop(rootId);
}

QCoro::Task<> ComposeStacks::probe() {
    QPointer<ComposeStacks> self(this);
    // A caller arriving during a round waits for that round instead of starting a second one. The
    // handle is copied because probing_ may be replaced while this coroutine is suspended.
    if (probing_.isValid() && !probing_.isDone()) {
        const TaskHandle<> running = probing_;
        co_await running.finished();
        co_return;
    }
    // The rest applies only to starting a new round; joining a running one is handled above.
    if (restUntil_ && clock_.now() < *restUntil_) co_return;
    probing_ = TaskHandle<>::start([self](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->probeRoots(token);
    });
    const TaskHandle<> started = probing_;
    co_await started.finished();
}

QCoro::Task<> ComposeStacks::probeRoots(CancelToken token) {
    QPointer<ComposeStacks> self(this);
    // The ids are copied first, since the project list may change while a load is suspended and
    // would invalidate the iteration.
    std::vector<std::string> ids;
    for (const FileRoot& root : projects_.roots()) ids.push_back(root.id);
    for (const std::string& id : ids) {
        co_await load(id);
        // Leaving here on cancellation also skips the rest decision below, so a broken-off round
        // neither sets nor clears it.
        if (!self || token.isCancelled()) co_return;
    }
    // Nothing answered: asking again on every redraw of a failing card would
    // send the whole round again and again, so the probe rests a while.
    if (statuses_.empty()) restUntil_ = clock_.now() + std::chrono::duration_cast<Clock::Instant>(kProbeRest);
    else restUntil_.reset();
}

QCoro::Task<> ComposeStacks::runAction(std::string rootId, std::string service, ComposeVerb verb) {
    QPointer<ComposeStacks> self(this);
    const std::string key = busyKey(rootId, service);
    // A second action on the same service is ignored while the first runs; other services of the
    // root stay available.
    if (busy_.contains(key)) co_return;
    // The mark lasts until the coroutine ends, so the key is still busy while store signals the
    // new status and during the reload after a failure.
    BusyMark mark(this, key);
    ComposeActionRequest request{rootId, service, verb};
    auto act = [request](TolvanComposeClient& c) { return c.composeAction(request); };
    auto answer = co_await calls_.run(std::move(act));
    if (!self) co_return;
    if (answer) {
        store(rootId, *answer);
        co_return;
    }
    reporter_.report(answer.error());
    // The failed action leaves the service's state unknown here, so the root is asked again; if
    // that fails too, load drops its status.
    co_await load(rootId);
}

std::shared_ptr<WorkspaceCard> ComposeStacks::openLogs(const std::string& rootId, const std::string& service) {
    if (!shellAllowed(rootId)) {
        reporter_.setBanner(QString::fromUtf8(kShellOffText));
        return nullptr;
    }
    if (!shellCards_) return nullptr;
    auto card = shellCards_->open(rootId, composeLogsCommand(service, kLogLines));
    // The logs are read, not typed into: the command field gives up its
    // claim on the keyboard before focusing the card shows it.
    if (!card || !shellCards_->leaveKeyboard(*card)) return nullptr;
    workspace_.setFocusedId(card->id());
    shellCards_->run(*card);
    return card;
}

std::shared_ptr<WorkspaceCard> ComposeStacks::openShellIn(const std::string& rootId, const std::string& service) {
    if (!shellCards_ || !shellAllowed(rootId)) return nullptr;
    auto card = shellCards_->open(rootId, std::string());
    if (card) shellCards_->setComposeService(*card, service);
    return card;
}

namespace {

// The returned pointer refers into the project list, so callers use it before any suspension and
// do not keep it.
const Project* composeStacksProject(const ProjectList& projects) {
    if (!projects.projectId()) return nullptr;
    for (const Project& project : projects.projects())
        if (project.id == *projects.projectId()) return &project;
    return nullptr;
}

}  // namespace

std::optional<std::string> ComposeStacks::defaultService(const std::string& ecosystem,
                                                         const std::string& rootId) const {
    if (ecosystem.empty()) return std::nullopt;
    const Project* project = composeStacksProject(projects_);
    if (!project) return std::nullopt;
    const auto chosen = project->composeDefault(ecosystem);
    if (!chosen) return std::nullopt;
    const ComposeStatus* held = status(rootId);
    // The saved choice counts only while the root's held status lists that service. With "db"
    // chosen, a root that has no status yet, or whose stack has no "db", gives none.
    if (!held || !held->service(*chosen)) return std::nullopt;
    return chosen;
}

QCoro::Task<> ComposeStacks::setDefault(std::string ecosystem, std::optional<std::string> service) {
    const Project* project = composeStacksProject(projects_);
    if (!project) co_return;
    // An empty name is treated as no choice, so it clears the default, and the comparison below
    // sees both forms as equal.
    if (service && service->empty()) service.reset();
    if (project->composeDefault(ecosystem) == service) co_return;
    // The change is made on a copy and handed to saveProject; the listed project is not edited
    // here.
    Project changed = *project;
    changed.setComposeDefault(service, ecosystem);
    co_await projects_.saveProject(std::move(changed));
}

std::optional<ComposeStacks::Match> ComposeStacks::serviceFor(const std::string& connectionId) const {
    const auto connection = schemas_.connection(connectionId);
    if (!connection) return std::nullopt;
    // The first stack in root order that publishes the connection's host and port wins, so two
    // stacks on the same port resolve to the earlier root.
    for (const Stack& stack : stacks())
        if (const ComposeServiceStatus* service = stack.status.servicePublishing(connection->host, connection->port))
            return Match{stack.root, *service};
    return std::nullopt;
}

}  // namespace tolvan::ui
