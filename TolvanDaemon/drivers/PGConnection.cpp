#include "TolvanDaemon/drivers/PGConnection.h"

#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <future>
#include <thread>

#include <libpq-fe.h>

#include "TolvanCore/sql/CommandTag.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanCore/write/RowCountChanged.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanDaemon/database/SocketDeadline.h"
#include "TolvanDaemon/drivers/PGConfig.h"
#include "TolvanDaemon/drivers/PostgresGuard.h"

namespace tolvan {
namespace {

using SteadyClock = std::chrono::steady_clock;

// libpq's limit for a client name (NAMEDATALEN - 1).
constexpr std::size_t kClientNameBytes = 63;

std::string millis(std::chrono::milliseconds limit) { return std::to_string(std::max<std::int64_t>(limit.count(), 0)); }

std::optional<std::string> field(const PGresult* result, int code) {
    const char* value = PQresultErrorField(result, code);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

DBError resultError(const PGresult* result) {
    DBError error;
    if (PQresultStatus(result) == PGRES_EMPTY_QUERY) {
        // libpq gives an empty statement no text at all, which would read
        // as a broken connection with nothing to show.
        error.sqlstate = "42601";
        error.message = "the statement is empty";
        return error;
    }
    error.sqlstate = field(result, PG_DIAG_SQLSTATE);
    if (auto primary = field(result, PG_DIAG_MESSAGE_PRIMARY)) error.message = std::move(*primary);
    else error.message = PQresultErrorMessage(result);
    error.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    error.hint = field(result, PG_DIAG_MESSAGE_HINT);
    if (const char* position = PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION)) {
        std::int64_t value = 0;
        const char* end = position + std::strlen(position);
        const auto [at, rc] = std::from_chars(position, end, value);
        if (rc == std::errc() && at == end && at != position) error.position = value;
    }
    return error;
}

std::optional<std::uint32_t> readOID(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [at, rc] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || rc != std::errc() || at != text.data() + text.size()) return std::nullopt;
    return value;
}

QueryResult::Cell cellOf(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return std::nullopt;
    const char* value = PQgetvalue(result, row, column);
    if (value == nullptr) return std::nullopt;
    const auto length = static_cast<std::size_t>(PQgetlength(result, row, column));
    return withValidUtf8(std::string_view(value, length));
}

// The same rows written into a batch, straight from the result's buffers.
void appendRows(const PGresult* result, RowBatch& batch, int count) {
    const int columns = PQnfields(result);
    for (int r = 0; r < count; ++r) {
        batch.beginRow();
        for (int c = 0; c < columns; ++c) {
            const char* value = PQgetisnull(result, r, c) ? nullptr : PQgetvalue(result, r, c);
            if (value == nullptr) batch.addNull();
            else batch.addValidText(std::string_view(value, static_cast<std::size_t>(PQgetlength(result, r, c))));
        }
    }
}

void appendRows(const PGresult* result, std::vector<QueryResult::Row>& rows, int count) {
    const int columns = PQnfields(result);
    for (int r = 0; r < count; ++r) {
        QueryResult::Row& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(cellOf(result, r, c));
    }
}

std::vector<QueryResult::Column> columnsOf(const PGresult* result,
                                           const std::unordered_map<std::uint32_t, std::string>& types) {
    std::vector<QueryResult::Column> columns;
    const int count = PQnfields(result);
    columns.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QueryResult::Column column;
        column.name = PQfname(result, i);
        const Oid type = PQftype(result, i);
        if (auto it = types.find(type); it != types.end()) column.type = it->second;
        else column.type = "oid " + std::to_string(type);
        if (const Oid table = PQftable(result, i); table != 0) column.sourceTable = table;
        if (const int number = PQftablecol(result, i); number != 0) column.sourceColumn = number;
        columns.push_back(std::move(column));
    }
    return columns;
}

// Notices (the warning a ROLLBACK outside a transaction draws, RAISE NOTICE)
// are not part of any result and must not land on stderr. A FATAL one that
// arrives while the connection idles is the server ending the session.
void noticeReceived(void* endedFlag, const PGresult* notice) {
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity != nullptr && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
        *static_cast<bool*>(endedFlag) = true;
}

// Ends a read-only run's transaction and frees the advisory locks its
// statement took for the session: those outlive the ROLLBACK, and the pooled
// session would hold them for whoever borrows it next.
constexpr const char* kReadOnlyEnding = "ROLLBACK; SELECT pg_advisory_unlock_all()";

// The statement's parameters as libpq takes them: a null pointer for NULL.
std::vector<const char*> parameterValues(const DBSession::Params& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) values.push_back(param ? param->c_str() : nullptr);
    return values;
}

}  // namespace

const std::string PGConnection::kTypeNamesQuery =
    "select t.oid, case when t.typcategory = 'A' and e.typname is not null\n"
    "                   then e.typname || '[]' else t.typname end\n"
    "from pg_type t left join pg_type e on e.oid = t.typelem";

PGConnection::PGConnection() : queue_("tolvanbox.pg") {}

PGConnection::~PGConnection() { finishConnection(); }

std::shared_ptr<PGConnection> PGConnection::connect(const PGConfig& config) {
    std::shared_ptr<PGConnection> session(new PGConnection());
    session->queue_.sync([&] { session->open(config); });
    return session;
}

void PGConnection::open(const PGConfig& config) {
    const auto pairs = config.parameters();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [key, value] : pairs) {
        keywords.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (conn == nullptr) throw DBError{std::nullopt, "out of memory"};
    if (PQstatus(conn) != CONNECTION_OK) {
        DBError error{std::nullopt, std::string(trimWhitespaceAndLineEnds(PQerrorMessage(conn)))};
        PQfinish(conn);
        throw error;
    }
    PGcancel* cancel = PQgetCancel(conn);
    if (cancel == nullptr) {
        PQfinish(conn);
        throw DBError{std::nullopt, "could not create a cancel handle"};
    }
    PQsetNoticeReceiver(conn, noticeReceived, &serverEnded_);
    conn_ = conn;
    std::scoped_lock lock(cancelMutex_);
    cancelHandle_ = std::shared_ptr<pg_cancel>(cancel, PQfreeCancel);
}

std::shared_ptr<pg_cancel> PGConnection::cancelHandle() {
    std::scoped_lock lock(cancelMutex_);
    return cancelHandle_;
}

bool PGConnection::serverEndedSession() {
    // An idle connection has nothing to read but notices; what the server
    // sent while it ended the session (its FATAL notice, the end of the
    // stream) is read here without waiting.
    if (PQstatus(conn_) != CONNECTION_OK || PQconsumeInput(conn_) != 1) return true;
    return serverEnded_ || PQstatus(conn_) != CONNECTION_OK;
}

void PGConnection::reconnect() {
    // The same server, login and settings: libpq keeps the connect-time
    // parameters. The old backend's cancel key is of no use afterwards.
    PQreset(conn_);
    serverEnded_ = false;
    if (PQstatus(conn_) != CONNECTION_OK) throw connectionError();
    PGcancel* cancel = PQgetCancel(conn_);
    if (cancel == nullptr) throw DBError{std::nullopt, "could not create a cancel handle"};
    std::scoped_lock lock(cancelMutex_);
    cancelHandle_ = std::shared_ptr<pg_cancel>(cancel, PQfreeCancel);
}

void PGConnection::finishConnection() {
    std::scoped_lock lock(closedMutex_);
    if (!closed_ && conn_ != nullptr) PQfinish(conn_);
    closed_ = true;
    conn_ = nullptr;
}

void PGConnection::close() {
    // Weak: a caller that lets go of the session right after closing it
    // finishes the connection in the destructor, on its own thread.
    queue_.async([weak = std::weak_ptr<PGConnection>(std::static_pointer_cast<PGConnection>(shared_from_this()))] {
        if (auto self = weak.lock()) self->finishConnection();
    });
}

void PGConnection::checkOpen() {
    std::scoped_lock lock(closedMutex_);
    if (closed_ || conn_ == nullptr) throw DBError{std::nullopt, "the connection was closed"};
}

void PGConnection::cancel() {
    // libpq's cancel request opens a connection of its own and returns once
    // the server has passed the request on, which a frozen server or a lost
    // network never does: it goes out from a thread of its own, waited for a
    // short while. Waited for at all on purpose: a request still travelling
    // after the run ended could stop the session's next statement instead,
    // so a session whose request is late gives its connection up first.
    const std::shared_ptr<pg_cancel> handle = cancelHandle();
    if (!handle) return;
    auto sent = std::make_shared<std::promise<void>>();
    std::future<void> done = sent->get_future();
    const bool started = startDetached("a statement's cancel", [handle, sent] {
        char error[256];
        PQcancel(handle.get(), error, sizeof error);
        sent->set_value();
    });
    // Not sent at all is as late as can be.
    if (!started) {
        cancelLate_.store(true);
        return;
    }
    if (done.wait_for(kCancelWait) != std::future_status::ready) cancelLate_.store(true);
}

void PGConnection::giveUp() {
    gaveUp_ = true;
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) return;
    // Reading the end of the shut socket makes libpq drop the connection,
    // so nothing more is sent on it and the next use connects anew.
    ::shutdown(PQsocket(conn_), SHUT_RDWR);
    PQconsumeInput(conn_);
}

void PGConnection::beginWork(std::chrono::milliseconds limit) {
    answerLimit_ = effectiveTimeout(limit);
    gaveUp_ = false;
    // A cancel request still under way could stop this work instead of the
    // statement it was meant for: that connection is not used again.
    if (cancelLate_.exchange(false) && conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) {
        ::shutdown(PQsocket(conn_), SHUT_RDWR);
        PQconsumeInput(conn_);
    }
}

PGresult* PGConnection::boundedExec(const char* sql) {
    SocketDeadline deadline(PQsocket(conn_), answerLimit_ + SocketDeadline::kGrace);
    PGresult* result = PQexec(conn_, sql);
    if (!deadline.passed()) return result;
    PQclear(result);
    giveUp();
    throw SocketDeadline::noAnswer(answerLimit_);
}

DBError PGConnection::connectionError() const {
    return DBError{std::nullopt, std::string(trimWhitespaceAndLineEnds(PQerrorMessage(conn_)))};
}

bool PGConnection::isIdle() const { return PQtransactionStatus(conn_) == PQTRANS_IDLE; }

void PGConnection::abandonCopy(int status) {
    if (status == PGRES_COPY_IN) {
        PQputCopyEnd(conn_, "the box does not send copy data");
    } else if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
        // Stop the server's output, then read what is already on its way.
        cancel();
        char* buffer = nullptr;
        while (PQgetCopyData(conn_, &buffer, 0) >= 0) {
            PQfreemem(buffer);
            buffer = nullptr;
        }
        if (buffer) PQfreemem(buffer);
    }
}

void PGConnection::command(const std::string& sql) {
    PGresult* result = boundedExec(sql.c_str());
    if (result == nullptr) throw connectionError();
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    DBError error = resultError(result);
    PQclear(result);
    throw error;
}

void PGConnection::commandIgnoringErrors(const char* sql) {
    try {
        PQclear(boundedExec(sql));
    } catch (const DBError&) {}
}

std::optional<std::string> PGConnection::readValue(const char* sql) {
    PGresult* result = boundedExec(sql);
    if (result == nullptr) throw connectionError();
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        DBError error = resultError(result);
        PQclear(result);
        throw error;
    }
    std::optional<std::string> value;
    if (PQntuples(result) > 0 && PQnfields(result) > 0 && !PQgetisnull(result, 0, 0)) value = PQgetvalue(result, 0, 0);
    PQclear(result);
    return value;
}

void PGConnection::reset() {
    commandIgnoringErrors("ROLLBACK");
    if (!isIdle()) commandIgnoringErrors("ROLLBACK");
    commandIgnoringErrors("DISCARD ALL");
}

std::shared_ptr<const PGConnection::TypeNames> PGConnection::typeNames() {
    {
        std::scoped_lock lock(typeMutex_);
        if (typeNames_) return typeNames_;
    }
    PGresult* result = boundedExec(kTypeNamesQuery.c_str());
    if (result == nullptr) throw connectionError();
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        DBError error = resultError(result);
        PQclear(result);
        throw error;
    }
    auto names = std::make_shared<TypeNames>();
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
        if (PQgetisnull(result, r, 0) || PQgetisnull(result, r, 1)) continue;
        if (auto oid = readOID(PQgetvalue(result, r, 0))) (*names)[*oid] = PQgetvalue(result, r, 1);
    }
    PQclear(result);
    std::scoped_lock lock(typeMutex_);
    typeNames_ = std::move(names);
    return typeNames_;
}

QueryEvents PGConnection::run(std::string sql, Params params, std::optional<std::int64_t> maxRows,
                              std::int64_t chunkSize, std::chrono::milliseconds timeout, QueryMode mode,
                              std::optional<std::string> clientName) {
    return startRun(
        queue_,
        {std::move(sql), std::move(params), maxRows, chunkSize, timeout, std::move(mode), std::move(clientName)},
        [self = std::static_pointer_cast<PGConnection>(shared_from_this())](const RunArgs& args, Credits& credits,
                                                                            const QueryContinuation& out, Flag& flag) {
            self->execute(args, credits, out, flag);
        });
}

void PGConnection::execute(const RunArgs& args, Credits& credits, const QueryContinuation& out, Flag& flag) {
    checkOpen();
    const SteadyClock::time_point start = SteadyClock::now();
    beginWork(args.timeout);

    std::optional<std::string> nameCommand;
    if (args.clientName) {
        std::string name;
        for (char c : utf8Prefix(*args.clientName, kClientNameBytes)) {
            name += c;
            if (c == '\'') name += c;
        }
        nameCommand = "SET LOCAL application_name = '" + name + "'";
    }

    const QueryMode::Transaction* transaction = args.mode.asTransaction();
    const bool readOnly = args.mode.isReadOnly();
    // A read-only run is one transaction of the box's own, always rolled
    // back: a COMMIT, BEGIN or savepoint in it would answer success for a
    // transaction the statement does not own, or end the read-only one.
    if (readOnly) {
        if (auto control = postgresTransactionControl(args.sql))
            throw DBError{"25006", "a read-only run is its own transaction: " + *control + " is not run"};
    }
    std::shared_ptr<const TypeNames> types;
    const auto setUp = [&] {
        types = typeNames();
        if (const auto* autocommit = args.mode.asAutocommit()) {
            command("SET statement_timeout = " + millis(args.timeout));
            if (autocommit->lockTimeout) command("SET lock_timeout = " + millis(*autocommit->lockTimeout));
        } else if (transaction) {
            command("BEGIN");
            command("SET LOCAL statement_timeout = " + millis(args.timeout));
            command("SET LOCAL lock_timeout = " + millis(transaction->lockTimeout));
            if (nameCommand) command(*nameCommand);
        } else {
            for (const std::string& statement : SQLDialect::postgres.readOnlyStatements(args.timeout.count()))
                command(statement);
            if (nameCommand) command(*nameCommand);
        }
    };
    try {
        if (serverEndedSession()) reconnect();
        try {
            setUp();
        } catch (const DBError& error) {
            // Lost before the statement left: it never reached the server,
            // so one fresh connection may take it instead. A server that
            // stopped answering gets no second wait.
            if (error.sqlstate || gaveUp_ || PQstatus(conn_) == CONNECTION_OK) throw;
            reconnect();
            setUp();
        }
    } catch (...) {
        // Whatever part of the set-up ran (an open transaction, a session
        // setting) must not stay behind for the pool's next borrower.
        reset();
        throw;
    }

    const auto failureEnding = [&] {
        if (readOnly) {
            commandIgnoringErrors(kReadOnlyEnding);
            return;
        }
        commandIgnoringErrors("ROLLBACK");
        if (!isIdle()) commandIgnoringErrors("ROLLBACK");
        commandIgnoringErrors("DISCARD ALL");
    };

    // From here on the server's answer is awaited: a server silent past the
    // limit and the grace loses the connection. Time the reader keeps the
    // rows waiting (its credits) is not the server's.
    SocketDeadline deadline(PQsocket(conn_), answerLimit_ + SocketDeadline::kGrace);
    const auto noAnswer = [&] {
        giveUp();
        failureEnding();
        throw SocketDeadline::noAnswer(answerLimit_);
    };
    const std::vector<const char*> values = parameterValues(args.params);
    if (values.size() > static_cast<std::size_t>(INT_MAX) ||
        PQsendQueryParams(conn_, args.sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0) != 1) {
        if (deadline.passed()) noAnswer();
        DBError error = connectionError();
        failureEnding();
        throw error;
    }
    if (PQsetSingleRowMode(conn_) != 1) {
        DBError error = connectionError();
        while (PGresult* result = PQgetResult(conn_)) PQclear(result);
        failureEnding();
        throw error;
    }

    const std::size_t chunk =
        static_cast<std::size_t>(std::min<std::int64_t>(effectiveChunkSize(args.chunkSize), INT_MAX));
    bool columnsSent = false;
    bool truncated = false;
    std::int64_t rowCount = 0;  // rows kept, sent or waiting in `batch`
    std::string tag;
    std::optional<DBError> kept;
    RowBatch batch;
    const auto flush = [&] {
        if (batch.empty()) return;
        const SteadyClock::time_point before = SteadyClock::now();
        emitQueryEvent(QueryEvent::rows(std::exchange(batch, batch.emptyLike())), credits, out);
        deadline.extend(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - before));
    };

    while (PGresult* result = PQgetResult(conn_)) {
        const ExecStatusType status = PQresultStatus(result);
        switch (status) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK: {
                if (truncated) break;
                if (!columnsSent) {
                    emitQueryEvent(QueryEvent::columns(columnsOf(result, *types)), credits, out);
                    columnsSent = true;
                }
                std::int64_t count = PQntuples(result);
                if (args.maxRows && rowCount + count > *args.maxRows) {
                    count = std::max<std::int64_t>(*args.maxRows - rowCount, 0);
                    truncated = true;
                    // In read-only mode the server stops producing rows nobody
                    // takes; other modes read on, so a write runs to its end.
                    if (readOnly && !flag.exchange()) cancel();
                }
                if (count > 0) {
                    appendRows(result, batch, static_cast<int>(count));
                    rowCount += count;
                    if (batch.size() >= chunk) flush();
                }
                if (const char* text = PQcmdStatus(result); text && *text) tag = text;
                break;
            }
            case PGRES_COMMAND_OK: tag = PQcmdStatus(result); break;
            case PGRES_COPY_OUT:
            case PGRES_COPY_IN:
            case PGRES_COPY_BOTH:
                // Reading on would loop on the copy result forever.
                if (!kept)
                    kept = DBError{"0A000", std::string(status == PGRES_COPY_IN ? kCopyInRefusal : kCopyOutRefusal)};
                abandonCopy(status);
                break;
            default: {
                DBError error = resultError(result);
                if ((error.isCanceled() && flag.isSet()) || kept) break;
                kept = std::move(error);
                break;
            }
        }
        PQclear(result);
    }
    flush();
    if (deadline.passed()) noAnswer();
    deadline.disarm();

    if (kept) {
        failureEnding();
        throw *kept;
    }
    if (!columnsSent) emitQueryEvent(QueryEvent::columns({}), credits, out);

    QueryStats stats;
    if (args.mode.asAutocommit()) {
        if (!isIdle()) commandIgnoringErrors("ROLLBACK");
        commandIgnoringErrors("DISCARD ALL");
    } else if (transaction) {
        bool wrote = false;
        try {
            wrote = readValue("select txid_current_if_assigned() is not null") == "t";
        } catch (const DBError&) {}
        stats.wrote = wrote;
        if (transaction->commit && transaction->expect) {
            if (auto changed = RowCountChanged::check(CommandTag::rows(tag), *transaction->expect)) {
                reset();
                throw *changed;
            }
        }
        try {
            command(transaction->commit ? "COMMIT" : "ROLLBACK");
        } catch (...) {
            reset();
            throw;
        }
        if (!isIdle()) commandIgnoringErrors("ROLLBACK");
        commandIgnoringErrors("DISCARD ALL");
    }
    stats.rowCount = rowCount;
    stats.truncated = truncated;
    stats.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    stats.commandTag = std::move(tag);
    emitQueryEvent(QueryEvent::done(std::move(stats)), credits, out);
    if (readOnly) commandIgnoringErrors(kReadOnlyEnding);
}

std::vector<DBSession::Rows> PGConnection::write(const std::vector<WriteStatement>& statements, bool commit,
                                                 std::chrono::milliseconds timeout,
                                                 std::chrono::milliseconds lockTimeout) {
    auto self = std::static_pointer_cast<PGConnection>(shared_from_this());
    return queue_.sync([&] { return self->writeOnQueue(statements, commit, timeout, lockTimeout); });
}

std::vector<DBSession::Rows> PGConnection::writeOnQueue(const std::vector<WriteStatement>& statements, bool commit,
                                                        std::chrono::milliseconds timeout,
                                                        std::chrono::milliseconds lockTimeout) {
    checkOpen();
    beginWork(timeout);
    if (serverEndedSession()) reconnect();
    try {
        command("BEGIN");
    } catch (const DBError& error) {
        if (error.sqlstate || gaveUp_ || PQstatus(conn_) == CONNECTION_OK) throw;
        reconnect();
        command("BEGIN");
    }
    std::vector<Rows> answer;
    try {
        command("SET LOCAL statement_timeout = " + millis(timeout));
        command("SET LOCAL lock_timeout = " + millis(lockTimeout));
        for (const WriteStatement& statement : statements) {
            const std::vector<const char*> values = parameterValues(statement.params);
            SocketDeadline deadline(PQsocket(conn_), answerLimit_ + SocketDeadline::kGrace);
            PGresult* result = PQexecParams(conn_, statement.sql.c_str(), static_cast<int>(values.size()), nullptr,
                                            values.data(), nullptr, nullptr, 0);
            if (deadline.passed()) {
                PQclear(result);
                giveUp();
                throw SocketDeadline::noAnswer(answerLimit_);
            }
            if (result == nullptr) throw connectionError();
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
                PQclear(result);
                abandonCopy(status);
                while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
                throw DBError{"0A000", std::string(status == PGRES_COPY_IN ? kCopyInRefusal : kCopyOutRefusal)};
            }
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                DBError error = resultError(result);
                PQclear(result);
                throw error;
            }
            std::int64_t matched = 0;
            const char* tuples = PQcmdTuples(result);
            const std::size_t length = std::strlen(tuples);
            if (std::from_chars(tuples, tuples + length, matched).ptr != tuples + length) matched = 0;
            if (statement.expectOne && matched != 1) {
                PQclear(result);
                throw RowCountChanged::gridRow(statement.label, matched);
            }
            Rows rows;
            appendRows(result, rows, PQntuples(result));
            PQclear(result);
            answer.push_back(std::move(rows));
        }
        command(commit ? "COMMIT" : "ROLLBACK");
    } catch (...) {
        reset();
        throw;
    }
    if (!isIdle()) commandIgnoringErrors("ROLLBACK");
    commandIgnoringErrors("DISCARD ALL");
    return answer;
}

}  // namespace tolvan
