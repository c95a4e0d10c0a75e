/*
 * Joins saved connections, pooled sessions, buffered results, cached schemas and run history
 * behind one service. Work on a saved connection resolves its record and driver, leases a session
 * from the pool, and gives it back marked broken or usable by the error that ended the work.
 * Saving or deleting a connection changes the store first and then drops what was cached for that
 * id. The rights cache and the preview memo each have a mutex of their own, held for lookups and
 * updates but not while a session is in use.
 */
#include "TolvanDaemon/database/DatabaseService.h"

#include <algorithm>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/db/ConnectionImport.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "TolvanDaemon/database/ConnectionPool.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "TolvanDaemon/database/DBDriver.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/RunTally.h"
#include "TolvanDaemon/database/SchemaCache.h"
#include "TolvanDaemon/database/SchemaETag.h"
#include "TolvanDaemon/database/ServerVersion.h"
#include "TolvanDaemon/database/SocketDeadline.h"
#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {
namespace {

// The system clock as a shared pointer the service can hold.
std::shared_ptr<const Clock> systemClock() { return {std::shared_ptr<const Clock>{}, &SystemClock::shared()}; }

// Statements that open or close a transaction: each run is its own one.
constexpr std::string_view kTransactionWords[] = {"begin", "start", "commit",    "rollback",
                                                  "end",   "abort", "savepoint", "release"};

using Steady = std::chrono::steady_clock;

// A session whose statements all end by one deadline: each gets its own time
// limit or the time left, whichever is less, so the server stops the last of
// them there and the session's own deadline follows it.
class SessionWithin final : public DBSession {
public:
    // Borrows the session, so the wrapper must not outlive the lease it was built from.
    SessionWithin(DBSession& inner, Steady::time_point deadline) : inner_(inner), deadline_(deadline) {}

    QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunkSize,
                    std::chrono::milliseconds timeout, QueryMode mode, std::optional<std::string> clientName) override {
        // Only the time limit changes on the way through. The inherited fetch() calls this run(),
        // so a schema reader that uses fetch() is held to the deadline too.
        return inner_.run(std::move(sql), std::move(params), maxRows, chunkSize, within(timeout), std::move(mode),
                          std::move(clientName));
    }
    void cancel() override { inner_.cancel(); }
    std::vector<Rows> write(const std::vector<WriteStatement>& statements, bool commit,
                            std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout) override {
        // The lock timeout passes as given; only the statement limit is cut to the time left.
        return inner_.write(statements, commit, within(timeout), lockTimeout);
    }
    void close() override { inner_.close(); }

private:
    // Measured anew for each statement, so later ones get less. With 12 s left, a limit of 0 first
    // becomes the default 30 s and then 12 s; a limit of 5 s stays 5 s. Past the deadline the time
    // left is negative and the answer is 1 ms. A deadline of time_point::max() leaves the limit as
    // it was.
    std::chrono::milliseconds within(std::chrono::milliseconds limit) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Steady::now());
        // Never 0, which the engines read as their default limit.
        return std::max(std::min(effectiveTimeout(limit), left), std::chrono::milliseconds(1));
    }

    DBSession& inner_;
    Steady::time_point deadline_;
};

// Changes only a to z, so the result does not hang on the locale and the bytes of other characters
// pass unchanged.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

DatabaseService::DatabaseService(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets)
    : DatabaseService(folder, std::move(secrets), Options{}) {}

DatabaseService::DatabaseService(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets,
                                 Options options)
    : options_(std::move(options)) {
    // The defaults are filled in before the pool, the results and the stores are built, because
    // those take the clock and the log sink from options_.
    if (!options_.monotonic) options_.monotonic = &BootClock::now;
    if (!options_.log) options_.log = standardErrorSink();
    // The driver set is held by plain pointer: one passed in the options must outlive the service.
    drivers_ = options_.drivers ? options_.drivers : &standardDBDrivers();
    clock_ = options_.clock ? options_.clock : systemClock();
    pool_ = std::make_unique<ConnectionPool>(options_.monotonic);
    ResultBuffer::Limits limits = options_.limits ? *options_.limits : ResultBuffer::Limits::fromEnvironment();
    // Applies to limits from the options and from the environment alike: a larger value is lowered
    // to the cap, a smaller one stays.
    limits.maxBytesPerResult = std::min(limits.maxBytesPerResult, ResultBuffer::kMaxBytesCap);
    results_ = std::make_unique<ResultBuffer>(limits, options_.monotonic);
    schemas_ = std::make_unique<SchemaCache>();
    store_ = std::make_unique<ConnectionStore>(folder, std::move(secrets), options_.log);
    history_ = std::make_unique<HistoryStore>(folder, kHistoryCap, options_.log);
}

DatabaseService::~DatabaseService() {
    // The results' feeding threads give sessions back to the pool and write
    // history entries as they end: stop them while both still exist.
    results_.reset();
}

// ---- sessions ---------------------------------------------------------------

DatabaseService::LeasedSession::LeasedSession(ConnectionPool* pool, std::string connection,
                                              std::shared_ptr<DBSession> session, std::int64_t generation)
    : pool_(pool), connection_(std::move(connection)), session_(std::move(session)), generation_(generation) {}

// A lease that simply goes out of scope returns its session as usable. After an explicit release
// this does nothing.
DatabaseService::LeasedSession::~LeasedSession() { release(false); }

DatabaseService::LeasedSession::LeasedSession(LeasedSession&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)),
      connection_(std::move(other.connection_)),
      session_(std::move(other.session_)),
      generation_(other.generation_) {}

DatabaseService::LeasedSession& DatabaseService::LeasedSession::operator=(LeasedSession&& other) noexcept {
    if (this != &other) {
        // The session held so far goes back before it is overwritten, or the pool would never get
        // it back. The check for self-assignment keeps this from releasing the very session being
        // moved.
        release(false);
        pool_ = std::exchange(other.pool_, nullptr);
        connection_ = std::move(other.connection_);
        session_ = std::move(other.session_);
        generation_ = other.generation_;
    }
    return *this;
}

// Clearing both members makes a second call harmless, which the destructor relies on after
// releaseAfter.
void DatabaseService::LeasedSession::release(bool broken) {
    if (pool_ && session_) pool_->release(connection_, session_, generation_, broken);
    pool_ = nullptr;
    session_.reset();
}

void DatabaseService::LeasedSession::releaseAfter(std::exception_ptr error) { release(breaksSession(error)); }

// Leases a session for a saved connection, opening one through the driver where the pool asks for
// it. An unknown id, a missing driver or a login still held back ends the call before the pool is
// involved. The connection's own time limit also bounds the wait for a lease.
DatabaseService::LeasedSession DatabaseService::session(const std::string& connection, std::stop_token stop) {
    DBTarget target = store_->target(connection);
    std::shared_ptr<const DBDriver> driver = drivers_->driver(target.connection.kind);
    ConnectionPool::Limits limits{target.connection.maxConnections,
                                  std::chrono::seconds(target.connection.idleTimeoutSeconds)};
    const auto wait = timeLimit(target.connection);
    // Asked before the pool, so while a refused password is held back no new login is sent for
    // this connection.
    if (std::optional<DBError> refused = logins_.refusal(connection, monotonicNow()))
        throw DaemonError::database(std::move(*refused));
    // Refers to locals of this call, so it may run only while session() itself is running.
    const auto open = [&] {
        try {
            std::shared_ptr<DBSession> opened = driver->open(target);
            logins_.forget(connection);
            return opened;
        } catch (const DBError& e) {
            // Only a refused password counts towards the backoff; other failures, such as an
            // unreachable server, pass on unchanged.
            if (!LoginBackoff::isPasswordRefusal(e)) throw;
            throw logins_.refused(connection, target.connection.user, e, monotonicNow());
        }
    };
    ConnectionPool::Lease lease = pool_->lease(connection, limits, open, wait, std::move(stop));
    // The generation from the lease is kept with the session because the pool expects it again at
    // release.
    return LeasedSession(pool_.get(), connection, std::move(lease.session), lease.generation);
}

std::chrono::milliseconds DatabaseService::timeLimit(const DBConnection& connection) {
    // Zero and negative values mean the default; 15 gives 15000 ms.
    if (connection.timeoutSeconds <= 0) return kDefaultTimeLimit;
    return std::chrono::seconds(connection.timeoutSeconds);
}

// Rethrows the error to learn its type. A DBError without a sqlstate means the connection itself
// failed, so the session must not be used again. One with a sqlstate, such as 42601 for a syntax
// error, is the server's answer over a working connection. A DaemonError is judged by the DBError
// it carries, and everything else leaves the session usable.
bool DatabaseService::breaksSession(std::exception_ptr error) {
    // Needed before the rethrow: rethrowing a null exception_ptr is undefined behavior.
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const DBError& e) {
        return !e.sqlstate;
    } catch (const DaemonError& e) {
        return e.dbError() && !e.dbError()->sqlstate;
    } catch (...) {
        return false;
    }
}

// ---- buffered results -------------------------------------------------------

ResultPage DatabaseService::page(const Uuid& result, std::int64_t offset, std::int64_t limit) {
    return results_->page(result, offset, limit, options_.pageWait);
}

std::vector<std::string> DatabaseService::pageText(const Uuid& result, std::int64_t offset, std::int64_t limit,
                                                   const std::function<void(std::int64_t bytes)>& reserve) {
    return results_->pageText(result, offset, limit, options_.pageWait, reserve);
}

std::optional<std::string> DatabaseService::cell(const Uuid& result, std::int64_t row, std::int64_t column) {
    return results_->cell(result, row, column);
}

void DatabaseService::release(const Uuid& result) { results_->release(result); }

// ---- write rules and statement guard ----------------------------------------

DatabaseService::WriteCheck DatabaseService::checkWrite(const std::string& id, const DBConnection& connection,
                                                        const QueryRequest& request) {
    // A request without a write part runs read-only whatever the connection's access, and skips
    // the checks below.
    if (!request.write) return {QueryMode::readOnly(), false};
    if (connection.access == DBAccess::ReadOnly) {
        throw DaemonError::forbidden(connection.name + " is read-only: on the computer, Edit Connection → Access");
    }
    // Compared in lower case, so "Begin" and "BEGIN" are both caught. A text without a word gives
    // an empty string, which matches no entry.
    const std::string word = firstWord(request.sql);
    if (std::ranges::find(kTransactionWords, word) != std::end(kTransactionWords)) {
        throw DaemonError::invalid("each run is its own transaction: " + upper(word) +
                                   " is not taken, run the statements one by one");
    }
    constexpr std::chrono::milliseconds kLockTimeout{2000};
    if (connection.access == DBAccess::Preview) {
        // An apply names the preview it confirms. The lookup takes the connection's id as well as
        // the preview's.
        if (request.write->apply) {
            PreviewMemo::Entry kept = takePreview(*request.write->apply, id);
            const Params asked = request.params.value_or(Params{});
            // Text and parameters must both equal the previewed ones, and absent parameters count
            // as an empty list. A preview with parameter 1 cannot be applied with parameter 2.
            if (!kept.sql || *kept.sql != request.sql || kept.params != asked) {
                throw DaemonError::needs(std::string(previewGoneCode),
                                         "the statement changed since its preview: preview it again");
            }
            // The previewed row count goes along as a check: after a preview that touched 3 rows,
            // the applying transaction is held to 3.
            return {QueryMode::transaction(true, QueryMode::CountCheck{kept.rows}, kLockTimeout), false};
        }
        // The preview run itself: its transaction is not to commit, and there is no earlier count
        // to hold it to.
        return {QueryMode::transaction(false, std::nullopt, kLockTimeout), true};
    }
    // Reached only when the access is neither read-only nor preview.
    return {QueryMode::autocommit(), false};
}

// An error while reading the rights passes to the caller, so a statement is not let through with
// its rights unknown. An empty list means there is nothing to guard against.
void DatabaseService::serverRightsGuard(const std::string& id, const DBConnection& connection, const std::string& sql) {
    const std::vector<std::string> rights = serverAccess(id);
    if (rights.empty()) return;
    std::shared_ptr<const DBDriver> driver = drivers_->driver(connection.kind);
    if (auto refusal = driver->schema().refusal(sql, rights)) throw DaemonError::forbidden(*refusal);
}

// ---- schema and server rights -----------------------------------------------

DatabaseService::SchemaLoad DatabaseService::schema(const std::string& id, bool refresh) {
    if (refresh) {
        std::scoped_lock lock(accessMutex_);
        // Without this the rights lookup further down could answer from its cache and a refresh
        // would bring back old rights. The cached schema stays in place until a new one is stored.
        access_.drop(id);
    } else if (auto cached = schemas_->entry(id)) {
        return {std::move(cached->schema), std::move(cached->etag)};
    }
    DBConnection connection = store_->connection(id);
    std::shared_ptr<const DBDriver> driver = drivers_->driver(connection.kind);
    // The whole load ends by one deadline, however many statements the
    // reader sends; a failure past it says so. The cache keeps the last
    // schema that loaded.
    const Steady::time_point deadline = Steady::now() + options_.schemaLoadLimit;
    DBSchema schema;
    {
        // The inner block ends this lease before serverAccess takes its own. With maxConnections
        // at 1, holding both would make the second wait for the first.
        LeasedSession lease = session(id);
        try {
            SessionWithin within(*lease, deadline);
            schema = driver->schema().read(within);
        } catch (...) {
            // Done before the error is wrapped and thrown on, since the lease's destructor would
            // return the session as usable.
            lease.releaseAfter(std::current_exception());
            DaemonError error = DaemonError::wrapping(std::current_exception());
            // Errors before the deadline, and those that carry no database error, go out as they
            // are. Only a database error after it gets the text about the limit, on a copy that
            // keeps its other fields.
            if (Steady::now() < deadline || !error.dbError()) throw error;
            DBError late = *error.dbError();
            late.message = "the schema did not load within " + SocketDeadline::secondsText(options_.schemaLoadLimit) +
                           ": " + late.message;
            throw DaemonError::database(std::move(late));
        }
    }
    // Read again because the record may have changed during the load; an id deleted meanwhile
    // throws notFound here and nothing is cached.
    connection = store_->connection(id);
    std::optional<std::vector<std::string>> rights;
    try {
        // Uses what is left of the same deadline, so schema and rights together share one limit.
        rights = serverAccess(id, deadline);
    } catch (...) {
        // A login whose rights cannot be read still gets its schema.
    }
    // None means the rights could not be read, which differs from an empty list, where the login
    // has none. Rights and kind are set before the etag is computed, so it is taken from the
    // schema as returned.
    schema.serverAccess = std::move(rights);
    schema.kind = connection.kind;
    std::string etag = schemaETag(schema);
    // The cache gets a copy; the originals are moved out only afterwards.
    schemas_->store(id, SchemaCache::Entry{schema, etag});
    return {std::move(schema), std::move(etag)};
}

std::vector<std::string> DatabaseService::serverAccess(const std::string& id) {
    // No shared deadline: each statement keeps its own limit.
    return serverAccess(id, Steady::time_point::max());
}

std::vector<std::string> DatabaseService::serverAccess(const std::string& id, Steady::time_point deadline) {
    {
        std::scoped_lock lock(accessMutex_);
        // The lock ends with this block, so a slow server does not block other callers. Two
        // callers that both miss each ask the server, and the one that finishes last leaves its
        // answer in the cache.
        if (auto rights = access_.fresh(id, monotonicNow())) return *rights;
    }
    const DBConnection connection = store_->connection(id);
    std::shared_ptr<const DBDriver> driver = drivers_->driver(connection.kind);
    std::vector<std::string> rights;
    {
        LeasedSession lease = session(id);
        try {
            SessionWithin within(*lease, deadline);
            rights = driver->schema().serverAccess(within);
        } catch (...) {
            lease.releaseAfter(std::current_exception());
            throw DaemonError::wrapping(std::current_exception());
        }
    }
    std::scoped_lock lock(accessMutex_);
    access_.store(id, rights, monotonicNow());
    return rights;
}

// ---- saved connections ------------------------------------------------------

std::vector<DBConnection> DatabaseService::connections() { return store_->list(); }

DBConnection DatabaseService::connection(const std::string& id) { return store_->connection(id); }

void DatabaseService::save(const SaveConnection& request, bool local) {
    const DBConnection connection = local ? request.connection : applyRemoteRules(request.connection);
    // Another device that moves a connection to another server, port or
    // login without giving a password does not get the stored one sent there.
    store_->save(connection, request.password, !local);
    // Comes after the store accepted the change: a save that throws leaves the sessions and caches
    // of the old record in place.
    forget(connection.id);
}

void DatabaseService::deleteConnection(const std::string& id) {
    // An unknown id throws here, before anything is dropped.
    store_->remove(id);
    forget(id);
}

ImportedConnection DatabaseService::importConnection(const std::string& text) {
    return importConnection(text, [](std::string_view pasted) { return ConnectionImport::find(pasted); });
}

ImportedConnection DatabaseService::importConnection(std::string_view text, const PastedReader& read) {
    try {
        // Whatever the reader throws becomes the one message below; its own error text is not
        // passed on.
        return read(text);
    } catch (...) {
        throw DaemonError::invalid(
            "could not find a database in that text, paste a .env or a postgres://, mysql:// or mariadb:// url");
    }
}

// Tries a connection without saving it. A password in the request wins over the stored one, which
// is used only for an unchanged endpoint.
ConnectionTest DatabaseService::test(const SaveConnection& request, bool local) {
    const DBConnection connection = local ? request.connection : applyRemoteRules(request.connection);
    ConnectionStore::checkEndpoint(connection);
    std::optional<std::string> password = request.password;
    if (!password) {
        // The stored password goes only to the endpoint it was stored for.
        if (auto saved = store_->find(connection.id); saved && ConnectionStore::sameEndpoint(*saved, connection)) {
            try {
                password = store_->password(connection.id);
            } catch (...) {
                // A secret store that cannot be read does not end the test; it goes on without a
                // password.
                password.reset();
            }
        }
    }
    return serverVersion(DBTarget{connection, std::move(password)}, *drivers_);
}

ConnectionTest DatabaseService::testSaved(const std::string& id) {
    // Here an error from the secret store reaches the caller, unlike in test().
    return serverVersion(store_->target(id), *drivers_);
}

// Limits what another device may change. Sensitive settings are refused when they would be raised
// and otherwise replaced by the saved values, so the answer, not the incoming record, is what must
// be saved or tested.
DBConnection DatabaseService::applyRemoteRules(const DBConnection& incoming) {
    const std::optional<DBConnection> saved = store_->find(incoming.id);
    // Either side being SQLite is enough, so a server record cannot become a file, nor a file
    // record a server. Only a saved SQLite connection with the same database passes.
    const bool sqlite = incoming.kind.isSQLite() || (saved && saved->kind.isSQLite());
    if (sqlite &&
        !(saved && saved->kind.isSQLite() && incoming.kind.isSQLite() && saved->database == incoming.database)) {
        throw DaemonError::forbidden("a database file is picked on the computer that has it (Edit Connection)");
    }
    // A connection not saved yet counts as read-only, so another device can add one only with that
    // access.
    const DBAccess savedAccess = saved ? saved->access : DBAccess::ReadOnly;
    if (incoming.access != DBAccess::ReadOnly && incoming.access != savedAccess) {
        throw DaemonError::forbidden(
            "a connection's access is set only on the computer that has it (Edit Connection → Access)");
    }
    const bool savedRemoteWrites = saved && saved->remoteWrites;
    if (incoming.remoteWrites && !savedRemoteWrites) {
        throw DaemonError::forbidden("writes from other devices are turned on only on the computer (Edit Connection)");
    }
    DBConnection answer = incoming;
    // The saved value wins even over a lower one: saved as preview and sent as read-only, it stays
    // preview. The same goes for remoteWrites sent as false while the saved one is true.
    answer.access = savedAccess;
    answer.remoteWrites = savedRemoteWrites;
    answer.agentQueries = saved ? saved->agentQueries : std::nullopt;
    return answer;
}

// Drops the pooled sessions, the login backoff and the schema of one connection, so the next use
// starts from the current record. With keepRights the cached server rights survive.
void DatabaseService::forget(const std::string& connection, bool keepRights) {
    pool_->invalidate(connection);
    logins_.forget(connection);
    schemas_->remove(connection);
    if (!keepRights) {
        std::scoped_lock lock(accessMutex_);
        access_.drop(connection);
    }
}

HistoryStore::ConnectionFilter DatabaseService::agentVisible() {
    // Holds this, so the filter must not outlive the service. The record is looked up on every
    // call, so a changed setting counts at once and entries of a deleted connection are filtered
    // out.
    return [this](const std::string& connection) {
        auto saved = store_->find(connection);
        return saved && saved->allowsAgentQueries();
    };
}

// ---- shared helpers ---------------------------------------------------------

std::shared_ptr<RunTally> DatabaseService::startTally() const {
    // The monotonic time serves to measure the duration, the wall time to date the history entry.
    return std::make_shared<RunTally>(monotonicNow(), wallNow());
}

// Turns a finished run into a history entry. A failure is recorded with its message and without a
// row count, a completed run with its own statistics, and a canceled run without an error.
void DatabaseService::recordRun(const std::string& connection, const std::string& sql,
                                const std::optional<Params>& params, const RunTally& tally, std::exception_ptr error,
                                HistorySource source) {
    std::optional<std::string> errorText;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const CancellationError&) {
        } catch (const DBError& e) {
            // A cancel that reaches us as a database error counts like a CancellationError: no
            // error text is kept.
            if (!e.isCanceled()) errorText = DaemonError::wrapping(error).apiError().message;
        } catch (const DaemonError& e) {
            if (!(e.dbError() && e.dbError()->isCanceled())) errorText = e.apiError().message;
        } catch (...) {
            errorText = DaemonError::wrapping(error).apiError().message;
        }
    }
    const RunTally::State state = tally.state();
    HistoryEntry entry;
    entry.id = Uuid::random();
    entry.connection = connection;
    entry.sql = sql;
    if (params && !params->empty()) entry.params = params;
    entry.startedAt = tally.startedAt;
    // Without final statistics the time since the tally began stands in.
    entry.durationMs = state.stats ? state.stats->durationMs : tally.elapsedMs(monotonicNow());
    if (errorText) {
        entry.error = std::move(errorText);
        entry.truncated = false;
    } else if (state.stats) {
        entry.rowCount = state.stats->rowCount;
        entry.truncated = state.stats->truncated;
    } else {
        // The run ended early without an error, so the rows seen so far are recorded: one canceled
        // after 1200 rows gets rowCount 1200 and truncated true.
        entry.rowCount = state.rows;
        entry.truncated = true;
    }
    entry.source = source;
    entry.runs = 1;
    history_->record(std::move(entry));
}

WritePreview DatabaseService::rememberPreview(PreviewMemo::Entry entry, bool wrote) {
    // Both clocks are read before locking, so the mutex covers only the memo.
    const Timestamp now = wallNow();
    const TimePoint at = monotonicNow();
    std::scoped_lock lock(previewsMutex_);
    return previews_.remember(std::move(entry), wrote, now, at);
}

PreviewMemo::Entry DatabaseService::takePreview(const Uuid& id, const std::string& connection) {
    const TimePoint at = monotonicNow();
    std::scoped_lock lock(previewsMutex_);
    return previews_.take(id, connection, at);
}

Timestamp DatabaseService::wallNow() const { return clock_->now(); }

DatabaseService::TimePoint DatabaseService::monotonicNow() const { return options_.monotonic(); }

std::int64_t DatabaseService::millisSince(TimePoint start) const {
    // The cast drops fractions: 1.9 ms counts as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(monotonicNow() - start).count();
}

std::string DatabaseService::firstWord(const std::string& sql) {
    // Goes by token kind rather than by the first characters, so leading tokens that are not words
    // are passed over: "(SELECT 1)" gives "select".
    for (const SQLToken8& token : SQLLexer::tokenize(std::string_view(sql), SQLDialect::postgres))
        if (token.kind == SQLTokenKind::Word) return token.lower();
    return {};
}

}  // namespace tolvan
