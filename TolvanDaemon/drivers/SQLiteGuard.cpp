#include "TolvanDaemon/drivers/SQLiteGuard.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include <sqlite3.h>

#include "TolvanCore/text/AsciiCase.h"
#include "TolvanDaemon/drivers/SQLiteStatementText.h"
#include "TolvanDaemon/drivers/SQLiteWatch.h"

namespace tolvan {
namespace {

const char* const kNothingToRun = "nothing to run: the text has no statement";

// Indexed by the primary result code; an empty text means no sqlstate.
constexpr const char* kStates[] = {
    "HY000",  // 0 (not an error; never asked)
    "42000",  // 1 SQLITE_ERROR
    "HY000",  // 2 SQLITE_INTERNAL
    "42501",  // 3 SQLITE_PERM
    "HY000",  // 4 SQLITE_ABORT
    "55P03",  // 5 SQLITE_BUSY
    "55P03",  // 6 SQLITE_LOCKED
    "HY000",  // 7 SQLITE_NOMEM
    "25006",  // 8 SQLITE_READONLY
    "57014",  // 9 SQLITE_INTERRUPT
    "",       // 10 SQLITE_IOERR
    "",       // 11 SQLITE_CORRUPT
    "HY000",  // 12 SQLITE_NOTFOUND
    "HY000",  // 13 SQLITE_FULL
    "",       // 14 SQLITE_CANTOPEN
    "HY000",  // 15 SQLITE_PROTOCOL
    "HY000",  // 16 SQLITE_EMPTY
    "HY000",  // 17 SQLITE_SCHEMA
    "HY000",  // 18 SQLITE_TOOBIG
    "23000",  // 19 SQLITE_CONSTRAINT
    "42000",  // 20 SQLITE_MISMATCH
    "HY000",  // 21 SQLITE_MISUSE
    "HY000",  // 22 SQLITE_NOLFS
    "42501",  // 23 SQLITE_AUTH
    "HY000",  // 24 SQLITE_FORMAT
    "42000",  // 25 SQLITE_RANGE
    "",       // 26 SQLITE_NOTADB
};

// SQLite names a function or pragma in the case it was written; none reads as "".
std::string lowerName(const char* text) { return lowerAscii(text ? text : ""); }

template <std::size_t N>
bool isOneOf(const std::string& name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

int authorizerCallback(void* context, int action, const char* first, const char* second, const char*, const char*) {
    return SQLiteGuard::authorize(action, first, second, static_cast<const SQLiteWatch*>(context));
}

// Sets a flag of the watch for one scope, whatever way the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// Whether SQLite finds a statement in the text (or fails trying).
bool engineFindsStatement(sqlite3* db, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        return false;
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, text.data(), static_cast<int>(text.size()), 0, &statement, nullptr);
    sqlite3_finalize(statement);
    return rc != SQLITE_OK || statement != nullptr;
}

// The number of a $n or ?n marker; none for any other name.
std::optional<std::int64_t> markerNumber(std::string_view name) {
    if (name.size() < 2 || (name.front() != '$' && name.front() != '?')) return std::nullopt;
    std::string_view digits = name.substr(1);
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range && end == digits.data() + digits.size())
        return digits.front() == '-' ? INT64_MIN : INT64_MAX;
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

void SQLiteFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::optional<std::string> SQLiteGuard::sqlstate(int resultCode) {
    const int primary = resultCode & 0xff;
    if (primary < 1 || primary >= static_cast<int>(std::size(kStates))) return "HY000";
    const std::string_view state = kStates[primary];
    if (state.empty()) return std::nullopt;
    return std::string(state);
}

void SQLiteGuard::installAuthorizer(sqlite3* db, SQLiteWatch& watch) {
    sqlite3_set_authorizer(db, authorizerCallback, &watch);
}

int SQLiteGuard::authorize(int action, const char* first, const char* second, const SQLiteWatch* watch) {
    if (watch == nullptr) return SQLITE_DENY;
    // The box itself never calls these, so they are refused whatever runs:
    // the user's statement, or one SQLite prepares while it steps.
    if (action == SQLITE_FUNCTION && isOneOf(lowerName(second), kRefusedFunctions)) return SQLITE_DENY;
    if (action == SQLITE_PRAGMA) {
        const std::string name = lowerName(first);
        if (isOneOf(name, kActingPragmas)) return SQLITE_DENY;
        if (second != nullptr && isOneOf(name, kProcessPragmas)) return SQLITE_DENY;
    }
    if (watch->authorizing) {
        // A read-only run is the session's own transaction, rolled back at
        // its end: a statement that ends it or works with savepoints in it
        // is refused like a write. A nested BEGIN the engine refuses itself.
        if (watch->readOnly && (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT)) {
            const std::string operation = first ? first : "";
            if (action == SQLITE_TRANSACTION && operation == "BEGIN") return SQLITE_OK;
            if (action == SQLITE_TRANSACTION) watch->refusedControl = operation;
            else
                watch->refusedControl = operation == "BEGIN"     ? "SAVEPOINT"
                                        : operation == "RELEASE" ? "RELEASE"
                                                                 : "ROLLBACK TO";
            return SQLITE_DENY;
        }
        switch (action) {
            case SQLITE_ATTACH:
            case SQLITE_DETACH: return SQLITE_DENY;
            case SQLITE_PRAGMA: {
                if (second == nullptr) return SQLITE_OK;  // reading a pragma
                if (watch->readOnly) return SQLITE_DENY;
                return isOneOf(lowerName(first), kProtectedPragmas) ? SQLITE_DENY : SQLITE_OK;
            }
            default: return SQLITE_OK;
        }
    }
    if (!watch->stepping) return SQLITE_OK;
    // While the statement runs, SQLite prepares statements of its own. VACUUM
    // attaches its target with one: a temporary database (an empty name) for
    // a plain VACUUM, the file of VACUUM INTO, which must stay refused even
    // when the text hid its words from the text check. A pragma table
    // (pragma_table_info('t')) runs its pragma, argument and all, through one.
    if (action == SQLITE_ATTACH) return first != nullptr && *first == '\0' ? SQLITE_OK : SQLITE_DENY;
    if (action == SQLITE_PRAGMA && second != nullptr && isOneOf(lowerName(first), kProtectedPragmas))
        return SQLITE_DENY;
    return SQLITE_OK;
}

SQLiteStatement SQLiteGuard::prepare(std::string_view sql, sqlite3* db, SQLiteWatch& watch) {
    if (SQLiteStatementText::isEmptyStatement(sql)) throw DBError{"42601", kNothingToRun};
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) throw DBError{"HY000", "the statement is too long"};
    FlagScope authorizing(watch.authorizing);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    watch.refusedControl.reset();
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), 0, &raw, &tail);
    SQLiteStatement statement(raw);
    if (rc != SQLITE_OK && watch.refusedControl)
        throw DBError{"25006", "a read-only run is its own transaction: " + *watch.refusedControl + " is not run"};
    if (rc != SQLITE_OK) throw statementError(db, sql, watch);
    if (!statement) throw DBError{"42601", kNothingToRun};
    const std::size_t offset = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
    const std::string_view rest = sql.substr(std::min(offset, sql.size()));
    // SQLite itself judges the rest of the text: a second statement is
    // refused whatever its first word, and whatever a comment seems to hide.
    if (!SQLiteStatementText::isEmptyStatement(rest) || engineFindsStatement(db, rest)) {
        DBError error{"42601", "cannot run more than one statement at a time"};
        error.position = SQLiteStatementText::characterPosition(sql, offset);
        throw error;
    }
    return statement;
}

void SQLiteGuard::bind(sqlite3_stmt* statement, const std::vector<std::optional<std::string>>& params) {
    const int count = sqlite3_bind_parameter_count(statement);
    for (int i = 1; i <= count; ++i) {
        std::int64_t k = i;
        if (const char* name = sqlite3_bind_parameter_name(statement, i)) {
            const std::optional<std::int64_t> number = markerNumber(name);
            if (!number)
                throw DBError{"42601", std::string("parameters are $1, $2 \xE2\x80\xA6 (or ?1, ?), not ") + name};
            k = *number;
        }
        if (k < 1 || k > static_cast<std::int64_t>(params.size()))
            throw DBError{"42P02", "there is no parameter $" + std::to_string(k)};
        const std::optional<std::string>& value = params[static_cast<std::size_t>(k - 1)];
        const int rc =
            value ? sqlite3_bind_text64(statement, i, value->data(), value->size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                  : sqlite3_bind_null(statement, i);
        if (rc != SQLITE_OK) throw connectionError(sqlite3_db_handle(statement));
    }
}

DBError SQLiteGuard::connectionError(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    DBError error;
    error.sqlstate = sqlstate(code);
    error.message = sqlite3_errmsg(db);
    if ((code & 0xff) == SQLITE_AUTH)
        error.message = "not allowed here: " + error.message +
                        " (a statement cannot attach another file or change the box's own settings)";
    return error;
}

DBError SQLiteGuard::statementError(sqlite3* db, std::optional<std::string_view> sql, const SQLiteWatch& watch) {
    DBError error = connectionError(db);
    if (error.sqlstate == "57014")
        error.message =
            watch.timedOut ? "canceling statement due to statement timeout" : "canceling statement due to user request";
    if (sql) {
        const int offset = sqlite3_error_offset(db);
        if (offset >= 0 && static_cast<std::size_t>(offset) <= sql->size())
            error.position = SQLiteStatementText::characterPosition(*sql, static_cast<std::size_t>(offset));
    }
    return error;
}

}  // namespace tolvan
