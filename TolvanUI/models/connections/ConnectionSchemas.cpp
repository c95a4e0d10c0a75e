/*
 * Answers schema and connection lookups from memory and fills that memory through calls to the
 * box. Schema requests meet in ensureSchema, which joins a running load, declines one that is not
 * needed, or starts loadSchema and keeps its handle until it ends. Saving and deleting first
 * change the box, then forget the cached schema and reload the connection list, which also repairs
 * the selection. Code that resumes after an await tests a QPointer before it touches members,
 * because the window can close meanwhile.
 */
#include "TolvanUI/models/connections/ConnectionSchemas.h"

#include <algorithm>
#include <utility>

#include <QPointer>

#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// Takes a connection out of the loading set on every way out of its load,
// also when the window goes while the box answers.
class ConnectionSchemasLoadingMark {
public:
    ConnectionSchemasLoadingMark(ConnectionSchemas* owner, std::set<std::string>& loading, std::string id)
        : owner_(owner), loading_(loading), id_(std::move(id)) {}
    ConnectionSchemasLoadingMark(const ConnectionSchemasLoadingMark&) = delete;
    ConnectionSchemasLoadingMark& operator=(const ConnectionSchemasLoadingMark&) = delete;
    // The set is a member of the owner, so the owner is tested first; once it has gone, the
    // reference must not be touched.
    ~ConnectionSchemasLoadingMark() {
        if (!owner_) return;
        loading_.erase(id_);
        Q_EMIT owner_->loadingSchemaChanged();
    }

private:
    QPointer<ConnectionSchemas> owner_;
    std::set<std::string>& loading_;
    std::string id_;
};

}  // namespace

ConnectionSchemas::ConnectionSchemas(ProjectList& projects, Reporter& reporter, ClientCalls calls, Clock& clock,
                                     QObject* parent)
    : ConnectionControls(parent), projects_(projects), reporter_(reporter), calls_(std::move(calls)), clock_(clock) {}

ConnectionSchemas::~ConnectionSchemas() {
    // Loads still running are cancelled here, since nobody is left to take their answers.
    for (const auto& [id, load] : schemaLoads_) load.cancel();
}

Timestamp ConnectionSchemas::wallNow() const { return clock_.wallStamp(); }

// The result points into the project list's own storage, so look it up again after an await or a
// list reload instead of keeping it.
const DBConnection* ConnectionSchemas::connection(const std::string& id) const {
    for (const DBConnection& c : projects_.allConnections())
        if (c.id == id) return &c;
    return nullptr;
}

// The pointer ends with the map entry: forgetSchema erases it, while a reload assigns the new
// schema in place.
const DBSchema* ConnectionSchemas::schema(const std::string& id) const {
    const auto found = schemas_.find(id);
    return found == schemas_.end() ? nullptr : &found->second;
}

// A failed call is reported and leaves both the list and the selection as they were.
QCoro::Task<> ConnectionSchemas::loadConnections() {
    QPointer<ConnectionSchemas> self(this);
    auto list = [](TolvanDatabaseClient& c) { return c.connections(); };
    auto answer = co_await calls_.run(std::move(list));
    if (!self) co_return;
    if (!answer) {
        reporter_.report(answer.error());
        co_return;
    }
    projects_.setAllConnections(std::move(*answer));
    const std::vector<DBConnection>& scoped = projects_.connections();
    const auto selected = projects_.selectedConnectionId();
    const bool stays =
        selected && std::any_of(scoped.begin(), scoped.end(), [&](const DBConnection& c) { return c.id == *selected; });
    if (stays) co_return;
    // With "b" selected and only "a" and "c" in the project's list, "a" becomes selected; an empty
    // list clears the selection.
    projects_.setSelectedConnectionId(scoped.empty() ? std::nullopt : std::optional(scoped.front().id));
}

// Falls back to the window's own list when the box gives no answer, so a caller picking a new id
// still has something to compare with. The result is empty if the window went before a failed
// answer arrived.
QCoro::Task<std::vector<std::string>> ConnectionSchemas::knownConnectionIds() {
    QPointer<ConnectionSchemas> self(this);
    auto list = [](TolvanDatabaseClient& c) { return c.connections(); };
    auto answer = co_await calls_.run(std::move(list));
    std::vector<std::string> ids;
    if (answer) {
        for (const DBConnection& c : *answer) ids.push_back(c.id);
    } else if (self) {
        for (const DBConnection& c : projects_.allConnections()) ids.push_back(c.id);
    }
    co_return ids;
}

// Only a failure of the save call itself is returned. An empty result means that the save
// succeeded or that the window closed during the work; a failed list load afterwards is reported
// by loadConnections.
QCoro::Task<std::optional<APIError>> ConnectionSchemas::saveConnection(SaveConnection request, bool addToProject,
                                                                       std::optional<std::string> project) {
    QPointer<ConnectionSchemas> self(this);
    auto save = [request = std::move(request)](TolvanDatabaseClient& c) { return c.saveConnection(request); };
    auto saved = co_await calls_.run(std::move(save));
    if (!self) co_return std::nullopt;
    if (!saved) co_return saved.error();
    const std::string id = saved->id;
    if (addToProject) {
        co_await projects_.addToProject(std::nullopt, std::nullopt, id, {}, project);
        if (!self) co_return std::nullopt;
    }
    // The saved settings may lead to another database, so the schema and the failure held under
    // this id no longer apply.
    forgetSchema(id);
    co_await loadConnections();
    if (!self) co_return std::nullopt;
    // Set after the list load, which may have moved the selection to the first connection of the
    // project.
    projects_.setSelectedConnectionId(id);
    co_await ensureSchema(id, true);
    co_return std::nullopt;
}

QCoro::Task<> ConnectionSchemas::deleteConnection(std::string id) {
    QPointer<ConnectionSchemas> self(this);
    auto remove = [id](TolvanDatabaseClient& c) { c.deleteConnection(id); };
    auto removed = co_await calls_.run(std::move(remove));
    if (!self) co_return;
    if (!removed) {
        reporter_.report(removed.error());
        co_return;
    }
    // The box took the connection out of every project as well.
    co_await projects_.refreshProjects();
    if (!self) co_return;
    forgetSchema(id);
    // Cleared before the reload, so the deleted id does not stay selected if the list cannot be
    // fetched; a successful reload then picks the first connection, if there is one.
    if (projects_.selectedConnectionId() == id) projects_.setSelectedConnectionId(std::nullopt);
    co_await loadConnections();
}

// Uses no member after the await, so it needs no QPointer; errors go back to the caller and no
// banner is shown.
QCoro::Task<std::expected<ConnectionTest, APIError>> ConnectionSchemas::testConnection(SaveConnection request) {
    auto test = [request = std::move(request)](TolvanDatabaseClient& c) { return c.testConnection(request); };
    auto answer = co_await calls_.run(std::move(test));
    co_return answer;
}

// Signals both schemas and failures without checking whether anything was held for the id.
void ConnectionSchemas::forgetSchema(const std::string& id) {
    schemas_.erase(id);
    // Identifier kinds of every connection go: a highlighter may have mixed
    // names of several, and rebuilding them is cheap.
    identifierCache_.clear();
    failures_.clear(id);
    Q_EMIT schemasChanged();
    Q_EMIT schemaFailuresChanged();
}

void ConnectionSchemas::clearFailure(const std::string& id) {
    if (!failures_.failure(id)) return;
    failures_.clear(id);
    Q_EMIT schemaFailuresChanged();
}

// Starts an unforced load and drops the task, which carries on by itself; callers learn the
// outcome from the signals.
void ConnectionSchemas::wantSchema(const std::string& id) { auto wanted = ensureSchema(id, false); }

QCoro::Task<> ConnectionSchemas::ensureSchema(std::string id, bool force) {
    QPointer<ConnectionSchemas> self(this);
    // Recorded before the join below, because loadSchema looks at this set when its answer
    // arrives, not when it starts.
    if (force) schemaAsked_.insert(id);
    // Joining: a forced call makes the running load's failure show through
    // schemaAsked instead of asking the box a second time.
    if (const auto running = schemaLoads_.find(id); running != schemaLoads_.end()) {
        // A copy of the handle, as the map entry can be erased while this call waits.
        const TaskHandle<> load = running->second;
        co_await load.finished();
        co_return;
    }
    if (!force) {
        if (schemas_.contains(id)) co_return;
        // A recent failure makes an unforced call return quietly until its rest is over; a forced
        // call skips both checks.
        if (!failures_.canRetry(id, wallNow())) co_return;
    }
    // Checking, starting and storing the load happen in this one turn, so two
    // callers can never both start one.
    auto body = [self, id, force](CancelToken) -> QCoro::Task<> {
        if (self) co_await self->loadSchema(id, force);
    };
    const TaskHandle<> load = TaskHandle<>::start(std::move(body));
    // A load that finished inside start() does not enter the map, so later calls have nothing
    // stale to join.
    if (load.isDone()) co_return;
    schemaLoads_[id] = load;
    co_await load.finished();
    if (!self) co_return;
    // The handle is compared as well as the id, so that the entry of a different load under the
    // same id is left alone.
    if (const auto stored = schemaLoads_.find(id); stored != schemaLoads_.end() && stored->second == load)
        schemaLoads_.erase(stored);
}

QCoro::Task<> ConnectionSchemas::loadSchema(std::string id, bool force) {
    QPointer<ConnectionSchemas> self(this);
    loadingSchema_.insert(id);
    Q_EMIT loadingSchemaChanged();
    // Lives until the coroutine ends, so listeners to the schema signals below still find the id
    // in the loading set; its removal is signalled last.
    ConnectionSchemasLoadingMark mark(this, loadingSchema_, id);
    auto read = [id, force](TolvanDatabaseClient& c) { return c.schema(id, force); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    if (answer) {
        schemas_[id] = std::move(*answer);
        // Cleared for all connections, as in forgetSchema; callers that still hold a shared table
        // keep it alive.
        identifierCache_.clear();
        failures_.clear(id);
        Q_EMIT schemasChanged();
        Q_EMIT schemaFailuresChanged();
    } else if (!ClientCalls::isCancelled(answer.error())) {
        // A cancelled call does not reach this branch, so it leaves neither a failure nor a rest
        // before the next try.
        const APIError& error = answer.error();
        const DBConnection* known = connection(id);
        const std::optional<std::string> place = known ? std::optional(known->placeLabel()) : std::nullopt;
        const ErrorWording wording(error.code, error.message, error.sqlstate, error.detail, error.hint, place);
        // A schema loaded before stays; only the failure is recorded.
        const bool show = failures_.record(id, wording.sentence, wording.details, schemaAsked_.contains(id), wallNow());
        Q_EMIT schemaFailuresChanged();
        if (show) reporter_.showErrorBanner(wording.sentence, wording.details);
    }
    // Done after the failure was recorded, which needed to know whether someone had asked; a later
    // background load starts without the mark.
    schemaAsked_.erase(id);
}

// Builds the table on the first request and hands out the same shared one until the cache is
// cleared.
std::shared_ptr<const ConnectionSchemas::IdentifierKinds> ConnectionSchemas::schemaIdentifiers(const std::string& id) {
    if (const auto cached = identifierCache_.find(id); cached != identifierCache_.end()) return cached->second;
    const auto found = schemas_.find(id);
    if (found == schemas_.end()) {
        // All connections without a loaded schema share this one table; it is not stored under the
        // id, so the first real schema is picked up.
        static const auto empty = std::make_shared<const IdentifierKinds>();
        return empty;
    }
    auto kinds = std::make_shared<const IdentifierKinds>(found->second.identifierKinds());
    identifierCache_[id] = kinds;
    return kinds;
}

}  // namespace tolvan::ui
