#include "TolvanDaemon/drivers/SQLiteSession.h"

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <map>

#include <sqlite3.h>

#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanCore/write/RowCountChanged.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/drivers/SQLiteGuard.h"
#include "TolvanDaemon/drivers/SQLiteStatementText.h"
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

using SteadyClock = std::chrono::steady_clock;

void setBusyTimeout(sqlite3* db, std::chrono::milliseconds timeout) {
    const auto ms = std::clamp<std::int64_t>(timeout.count(), INT_MIN, INT_MAX);
    sqlite3_busy_timeout(db, static_cast<int>(ms));
}

int progressHandler(void* context) {
    return context != nullptr && static_cast<SQLiteWatch*>(context)->shouldInterrupt() ? 1 : 0;
}

// The count that ends a command tag ("UPDATE 3" gives 3, "INSERT 0 5" gives
// 5); none for a tag of fewer than two words or one that ends in no number.
std::optional<std::int64_t> countOfTag(std::string_view tag) {
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at < tag.size()) {
        const std::size_t end = std::min(tag.find(' ', at), tag.size());
        if (end > at) pieces.push_back(tag.substr(at, end - at));
        at = end + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    std::string_view last = pieces.back();
    if (!last.empty() && last.front() == '+') last.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), value);
    if (last.empty() || error != std::errc() || end != last.data() + last.size()) return std::nullopt;
    return value;
}

// Whether a declared column type gives REAL affinity, by SQLite's own rule:
// no "INT", "CHAR", "CLOB", "TEXT" or "BLOB" in it, and "REAL", "FLOA" or
// "DOUB".
bool realAffinity(const char* declared) {
    if (declared == nullptr) return false;
    std::string type(declared);
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto has = [&](const char* piece) { return type.find(piece) != std::string::npos; };
    if (has("INT") || has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB")) return false;
    return has("REAL") || has("FLOA") || has("DOUB");
}

// SQLite keeps a whole number of a REAL column as an integer on disk and
// turns it back into a real as it reads the row, so a select gives "3.0".
// The rows of a RETURNING clause skip that step and give "3". Such a cell is
// read as the real SQLite stored, so the rows a write answers read the same
// as the table does afterwards.
std::optional<std::string> wholeRealText(sqlite3_stmt* statement, int column) {
    if (!realAffinity(sqlite3_column_decltype(statement, column))) return std::nullopt;
    char* text = sqlite3_mprintf("%!.15g", static_cast<double>(sqlite3_column_int64(statement, column)));
    if (text == nullptr) return std::nullopt;
    std::string out(text);
    sqlite3_free(text);
    return out;
}

QueryResult::Cell cellAt(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_BLOB: {
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
            const int length = sqlite3_column_bytes(statement, column);
            static constexpr char kDigits[] = "0123456789abcdef";
            std::string text = "\\x";
            if (data == nullptr) return text;
            text.reserve(2 + 2 * static_cast<std::size_t>(length));
            for (int i = 0; i < length; ++i) {
                text.push_back(kDigits[data[i] >> 4]);
                text.push_back(kDigits[data[i] & 0xf]);
            }
            return text;
        }
        case SQLITE_INTEGER:
            if (auto real = wholeRealText(statement, column)) return real;
            [[fallthrough]];
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            if (text == nullptr) return std::nullopt;
            return withValidUtf8(
                std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        }
    }
}

// The same cells written into a batch, straight from SQLite's buffers. An
// integer is written from its value: its decimal text is what SQLite would
// make of it, without SQLite converting the cell in place first.
void appendRowOf(sqlite3_stmt* statement, RowBatch& batch) {
    const int count = sqlite3_column_count(statement);
    batch.beginRow();
    for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL: batch.addNull(); break;
            case SQLITE_INTEGER: {
                if (const auto real = wholeRealText(statement, i)) {
                    batch.addText(*real);
                    break;
                }
                char digits[24];
                const auto [end, error] =
                    std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, i));
                batch.addText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
                break;
            }
            case SQLITE_BLOB: {
                const QueryResult::Cell text = cellAt(statement, i);
                batch.addText(*text);
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                if (text == nullptr) {
                    batch.addNull();
                    break;
                }
                batch.addValidText(
                    std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
            }
        }
    }
}

QueryResult::Row rowOf(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    QueryResult::Row row;
    row.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) row.push_back(cellAt(statement, i));
    return row;
}

// The columns of a table by name with their numbers, as pragma_table_info
// gives them; empty when that cannot be read.
std::map<std::string, std::int64_t> tableColumns(sqlite3* db, const std::string& table) {
    std::map<std::string, std::int64_t> columns;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "select name, cid from pragma_table_info(?1)", -1, &raw, nullptr) != SQLITE_OK)
        return columns;
    SQLiteStatement lookup(raw);
    sqlite3_bind_text64(lookup.get(), 1, table.data(), table.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    while (sqlite3_step(lookup.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(lookup.get(), 0));
        if (name) columns.emplace(name, sqlite3_column_int64(lookup.get(), 1));
    }
    return columns;
}

std::vector<QueryResult::Column> columnsOf(sqlite3_stmt* statement, bool hasRow) {
    sqlite3* db = sqlite3_db_handle(statement);
    std::map<std::string, std::map<std::string, std::int64_t>> tables;
    std::vector<QueryResult::Column> columns;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        QueryResult::Column column;
        const char* name = sqlite3_column_name(statement, i);
        column.name = name ? name : "?column?";
        if (const char* declared = sqlite3_column_decltype(statement, i)) {
            column.type = declared;
            for (char& c : column.type)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        if (column.type.empty() && hasRow) {
            switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER: column.type = "integer"; break;
                case SQLITE_FLOAT: column.type = "real"; break;
                case SQLITE_TEXT: column.type = "text"; break;
                case SQLITE_BLOB: column.type = "blob"; break;
                default: break;
            }
        }
        const char* table = sqlite3_column_table_name(statement, i);
        const char* origin = sqlite3_column_origin_name(statement, i);
        const char* database = sqlite3_column_database_name(statement, i);
        if (table && origin && database && std::string_view(database) == "main") {
            auto it = tables.find(table);
            if (it == tables.end()) it = tables.emplace(table, tableColumns(db, table)).first;
            if (const auto found = it->second.find(origin); found != it->second.end()) {
                column.sourceTable = tableOID("main", table);
                column.sourceColumn = found->second + 1;
            }
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// Runs one of the box's own statements; its error is the connection's.
void executeOwn(sqlite3* db, const char* sql, const SQLiteWatch& watch) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SQLiteGuard::statementError(db, std::nullopt, watch);
}

void executeIgnoringErrors(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

SQLiteSession::SQLiteSession(std::string path, bool readOnlyFile)
    : path_(std::move(path)), readOnlyFile_(readOnlyFile), queue_("tolvanbox.sqlite") {}

SQLiteSession::~SQLiteSession() { closeConnection(); }

std::shared_ptr<SQLiteSession> SQLiteSession::open(const std::string& path, bool readOnly) {
    if (path.empty() || path.front() != '/')
        throw DBError{std::nullopt, "a sqlite database is the absolute path of a file on the box, not " + path};
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) throw DBError{std::nullopt, "no file at " + path};
    std::string real = resolved;
    std::free(resolved);
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw DBError{std::nullopt, path + " is not a file"};

    std::shared_ptr<SQLiteSession> session(new SQLiteSession(std::move(real), readOnly));
    session->queue_.sync([&] { session->connect(); });
    return session;
}

void SQLiteSession::connect() {
    closeConnection();
    // Multi-thread mode, not serialized: the connection is only ever used on
    // this session's queue, and the one call from other threads,
    // sqlite3_interrupt, is safe in every mode (the handle's mutex keeps it off
    // a closed handle). Serialized mode would take the connection's mutex in
    // every sqlite3_column_* call, three times per cell of a result.
    const int flags =
        (readOnlyFile_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw DBError{std::nullopt, "could not open " + path_ + ": " + message};
    }
    const auto fail = [db](DBError error) {
        sqlite3_close_v2(db);
        throw error;
    };
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        fail(SQLiteGuard::connectionError(db));
    }
    const int trusted = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (trusted != SQLITE_OK) fail(SQLiteGuard::connectionError(db));
    // FTS3's tokenizer registry trades raw pointers with SQL. Off, the
    // fts3_tokenizer() function neither answers nor takes one from a literal;
    // a bound value still would, so the authorizer refuses the function too.
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr) != SQLITE_OK)
        fail(SQLiteGuard::connectionError(db));
    if (readOnlyFile_ && sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(SQLiteGuard::statementError(db, std::nullopt, watch_));
    sqlite3_progress_handler(db, kProgressInstructions, progressHandler, &watch_);
    SQLiteGuard::installAuthorizer(db, watch_);
    std::scoped_lock lock(handle_->mutex);
    handle_->db = db;
}

void SQLiteSession::Handle::close() {
    std::scoped_lock lock(mutex);
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
}

void SQLiteSession::closeConnection() { handle_->close(); }

sqlite3* SQLiteSession::liveHandle() {
    std::scoped_lock lock(handle_->mutex);
    if (handle_->db == nullptr) throw DBError{std::nullopt, "the connection was closed"};
    return handle_->db;
}

void SQLiteSession::arm(SQLiteWatch::Instant deadline, bool readOnly, const Flag* stopped) {
    watch_.deadline = deadline;
    watch_.stopped = stopped;
    watch_.readOnly = readOnly;
    watch_.timedOut = false;
    watch_.cancelled = false;
}

void SQLiteSession::disarm() {
    watch_.deadline.reset();
    watch_.stopped = nullptr;
}

void SQLiteSession::cancel() {
    watch_.cancelled = true;
    // Between statements the flag is enough: the progress handler sees it
    // once the run's statement steps. An interrupt now could land on the
    // rollback that cleans up after a run and leave the connection inside
    // its transaction.
    std::scoped_lock lock(handle_->mutex);
    if (handle_->db != nullptr && watch_.stepping) sqlite3_interrupt(handle_->db);
}

void SQLiteSession::setStepping(bool stepping) {
    std::scoped_lock lock(handle_->mutex);
    watch_.stepping = stepping;
}

void SQLiteSession::close() {
    // Only the handle: a task that held the session, even for the moment of
    // closing, could keep it from a caller that lets go of it right after
    // closing it, and the session would end later on this queue's thread.
    queue_.async([handle = handle_] { handle->close(); });
}

QueryEvents SQLiteSession::run(std::string sql, Params params, std::optional<std::int64_t> maxRows,
                               std::int64_t chunkSize, std::chrono::milliseconds timeout, QueryMode mode,
                               std::optional<std::string>) {
    return startRun(queue_, {std::move(sql), std::move(params), maxRows, chunkSize, timeout, std::move(mode), {}},
                    [self = std::static_pointer_cast<SQLiteSession>(shared_from_this())](
                        const RunArgs& args, Credits& credits, const QueryContinuation& out, Flag& flag) {
                        self->execute(args, credits, out, flag);
                    });
}

void SQLiteSession::execute(const RunArgs& args, Credits& credits, const QueryContinuation& out, const Flag& flag) {
    sqlite3* db = liveHandle();
    if (auto refusal = SQLiteStatementText::vacuumIntoRefusal(args.sql)) throw DBError{"42501", *refusal};

    const std::chrono::milliseconds timeout = effectiveTimeout(args.timeout);
    const SteadyClock::time_point start = SteadyClock::now();
    arm(start + timeout, args.mode.isReadOnly(), &flag);
    try {
        if (const auto* autocommit = args.mode.asAutocommit()) {
            setBusyTimeout(db, autocommit->lockTimeout.value_or(timeout));
        } else if (args.mode.isReadOnly()) {
            // The dialect lists no read-only statements for SQLite; the
            // session makes the run read-only itself, and the transaction
            // lets it undo anything a statement slipped past query_only.
            setBusyTimeout(db, timeout);
            executeOwn(db, "PRAGMA query_only = 1", watch_);
            executeOwn(db, "BEGIN", watch_);
        } else {
            setBusyTimeout(db, args.mode.asTransaction()->lockTimeout);
            executeOwn(db, "BEGIN IMMEDIATE", watch_);
        }
    } catch (...) {
        disarm();
        throw;
    }

    bool settled = false;
    try {
        SQLiteStatement statement = SQLiteGuard::prepare(args.sql, db, watch_);
        SQLiteGuard::bind(statement.get(), args.params);

        const std::size_t chunk = static_cast<std::size_t>(effectiveChunkSize(args.chunkSize));
        std::int64_t rows = 0;
        bool truncated = false;
        bool columnsSent = false;
        RowBatch batch;
        const auto sendColumns = [&](bool hasRow) {
            if (columnsSent) return;
            emitQueryEvent(QueryEvent::columns(columnsOf(statement.get(), hasRow)), credits, out);
            columnsSent = true;
        };
        setStepping(true);
        for (;;) {
            const int rc = sqlite3_step(statement.get());
            if (rc == SQLITE_ROW) {
                sendColumns(true);
                if (args.maxRows && rows >= *args.maxRows) {
                    truncated = true;
                    // A write runs to its end; only its rows past the cap are dropped.
                    if (args.mode.isReadOnly()) break;
                    continue;
                }
                appendRowOf(statement.get(), batch);
                ++rows;
                if (batch.size() >= chunk) {
                    emitQueryEvent(QueryEvent::rows(std::exchange(batch, batch.emptyLike())), credits, out);
                }
            } else if (rc == SQLITE_DONE) {
                sendColumns(false);
                break;
            } else {
                DBError error = SQLiteGuard::statementError(db, args.sql, watch_);
                // The reader went away: the run ends as if the statement had.
                if (error.isCanceled() && flag.isSet()) {
                    sendColumns(false);
                    break;
                }
                setStepping(false);
                throw error;
            }
        }
        setStepping(false);
        if (!batch.empty()) emitQueryEvent(QueryEvent::rows(std::move(batch)), credits, out);

        const std::int64_t changes = sqlite3_changes64(db);
        const bool hasColumns = sqlite3_column_count(statement.get()) > 0;
        const std::string tag = SQLiteStatementText::commandTag(args.sql, rows, changes, hasColumns);
        const bool readsOnly = sqlite3_stmt_readonly(statement.get()) != 0;
        sqlite3_reset(statement.get());

        if (args.mode.asAutocommit()) {
            settled = true;
        } else if (const auto* transaction = args.mode.asTransaction()) {
            settled = true;
            if (transaction->commit && transaction->expect) {
                if (auto changed = RowCountChanged::check(countOfTag(tag), *transaction->expect)) {
                    executeIgnoringErrors(db, "ROLLBACK");
                    throw *changed;
                }
            }
            if (sqlite3_exec(db, transaction->commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
                DBError error = SQLiteGuard::statementError(db, std::nullopt, watch_);
                executeIgnoringErrors(db, "ROLLBACK");
                throw error;
            }
        }

        QueryStats stats;
        stats.rowCount = rows;
        stats.truncated = truncated;
        stats.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
        stats.commandTag = tag;
        if (args.mode.asTransaction()) stats.wrote = !readsOnly;
        emitQueryEvent(QueryEvent::done(std::move(stats)), credits, out);
    } catch (...) {
        setStepping(false);
        disarm();
        finishRun(args.mode, settled);
        throw;
    }
    disarm();
    finishRun(args.mode, settled);
}

void SQLiteSession::finishRun(const QueryMode& mode, bool settled) {
    sqlite3* db = nullptr;
    {
        std::scoped_lock lock(handle_->mutex);
        db = handle_->db;
    }
    if (db == nullptr) return;
    if (!settled && sqlite3_get_autocommit(db) == 0) executeIgnoringErrors(db, "ROLLBACK");
    // A connection left inside a transaction would fail every later run; a
    // fresh one never is.
    if (!mode.isReadOnly() || sqlite3_get_autocommit(db) == 0) {
        // Whatever the statement changed in the connection's settings goes
        // with it. A failed reconnect leaves the session without a
        // connection; its next use says so.
        try {
            connect();
        } catch (const DBError&) {}
    } else if (!readOnlyFile_) {
        executeIgnoringErrors(db, "PRAGMA query_only = 0");
    }
}

std::vector<DBSession::Rows> SQLiteSession::write(const std::vector<WriteStatement>& statements, bool commit,
                                                  std::chrono::milliseconds timeout,
                                                  std::chrono::milliseconds lockTimeout) {
    auto self = std::static_pointer_cast<SQLiteSession>(shared_from_this());
    return queue_.sync([&] { return self->writeOnQueue(statements, commit, timeout, lockTimeout); });
}

std::vector<DBSession::Rows> SQLiteSession::writeOnQueue(const std::vector<WriteStatement>& statements, bool commit,
                                                         std::chrono::milliseconds timeout,
                                                         std::chrono::milliseconds lockTimeout) {
    sqlite3* db = liveHandle();
    arm(SteadyClock::now() + effectiveTimeout(timeout), false, nullptr);
    setBusyTimeout(db, lockTimeout);
    try {
        executeOwn(db, "BEGIN IMMEDIATE", watch_);
    } catch (...) {
        disarm();
        throw;
    }
    std::vector<Rows> answer;
    try {
        for (const WriteStatement& write : statements) {
            SQLiteStatement statement = SQLiteGuard::prepare(write.sql, db, watch_);
            SQLiteGuard::bind(statement.get(), write.params);
            Rows rows;
            setStepping(true);
            int rc;
            while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows.push_back(rowOf(statement.get()));
            setStepping(false);
            if (rc != SQLITE_DONE) throw SQLiteGuard::statementError(db, write.sql, watch_);
            const std::int64_t changes = sqlite3_changes64(db);
            if (write.expectOne && changes != 1) throw RowCountChanged::gridRow(write.label, changes);
            answer.push_back(std::move(rows));
        }
        executeOwn(db, commit ? "COMMIT" : "ROLLBACK", watch_);
    } catch (...) {
        setStepping(false);
        if (sqlite3_get_autocommit(db) == 0) executeIgnoringErrors(db, "ROLLBACK");
        disarm();
        try {
            connect();
        } catch (const DBError&) {}
        throw;
    }
    disarm();
    try {
        connect();
    } catch (const DBError&) {}
    return answer;
}

}  // namespace tolvan
