#pragma once
// The statement-level rules of the SQLite engine: preparing exactly one
// statement under an authorizer that refuses attaching files, loading
// extensions, FTS3's tokenizer registry, settings of the whole process and
// changing the box's own settings; binding $n and ?n
// parameters; and turning SQLite's result codes into DBError with a
// PostgreSQL-style SQLSTATE, a character position and PostgreSQL's cancel
// messages. Stateless; called on a session's own thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanDaemon/base/DaemonError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvan {

struct SQLiteWatch;

struct SQLiteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using SQLiteStatement = std::unique_ptr<sqlite3_stmt, SQLiteFinalizer>;

struct SQLiteGuard {
    // Pragmas no statement of the box's sessions may set.
    static constexpr std::string_view kProtectedPragmas[] = {"query_only", "writable_schema", "trusted_schema"};
    // Pragmas that set the library's state for the whole process (memory
    // limits, the temporary folder, worker threads) rather than this
    // connection's database: every connection of the box would feel them
    // until a restart, and a fresh connection does not undo them. Reading
    // their value stays allowed.
    static constexpr std::string_view kProcessPragmas[] = {"hard_heap_limit", "soft_heap_limit", "temp_store_directory",
                                                           "data_store_directory", "threads"};
    // Pragmas that act even when only read.
    static constexpr std::string_view kActingPragmas[] = {"shrink_memory"};
    // Functions no statement may call: load_extension runs outside code, and
    // fts3_tokenizer hands out the address of a function inside the process
    // and takes any pointer as a tokenizer, which a later FTS table calls.
    static constexpr std::string_view kRefusedFunctions[] = {"load_extension", "fts3_tokenizer"};

    // The SQLSTATE of a result code (its low 8 bits are the primary code);
    // none for failures of the file or connection rather than the statement.
    static std::optional<std::string> sqlstate(int resultCode);

    // Installs the authorizer on a connection for its whole life; it acts
    // only while `watch.authorizing` or `watch.stepping` is set.
    static void installAuthorizer(sqlite3* db, SQLiteWatch& watch);

    // SQLITE_OK or SQLITE_DENY for one authorizer call. Always, whoever
    // prepares the statement: the refused functions, setting a process
    // pragma and the acting pragmas are denied. While a statement is
    // prepared: ATTACH and DETACH and setting a protected pragma (or any
    // pragma in a read-only run) are denied. While it runs (SQLite prepares
    // statements of its own then, for a pragma table for one): setting a
    // protected pragma and an ATTACH of a file (VACUUM INTO makes one) are
    // denied; SQLite's own temporary attach of VACUUM is not.
    static int authorize(int action, const char* first, const char* second, const SQLiteWatch* watch);

    // Exactly one statement, or throws DBError: 42601 for a text without a
    // statement or with a second one (SQLite reads the rest of the text and
    // must find nothing in it), or the preparation's own error.
    static SQLiteStatement prepare(std::string_view sql, sqlite3* db, SQLiteWatch& watch);

    // Binds $n / ?n / ? markers to the n-th value (absent: NULL), as text.
    // Throws DBError 42601 for named markers, 42P02 for a number without a
    // value.
    static void bind(sqlite3_stmt* statement, const std::vector<std::optional<std::string>>& params);

    // The connection's last error; SQLITE_AUTH becomes the "not allowed
    // here" refusal.
    static DBError connectionError(sqlite3* db);

    // The connection's last error for a statement: the cancel messages for
    // an interrupt, and the character position when SQLite knows the offset
    // into `sql`.
    static DBError statementError(sqlite3* db, std::optional<std::string_view> sql, const SQLiteWatch& watch);
};

}  // namespace tolvan
