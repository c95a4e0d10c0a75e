#include "TolvanDaemon/drivers/MySQLSession.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include <mysql.h>
#include <openssl/x509.h>

#include "TolvanCore/sql/BlobText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanCore/write/RowCountChanged.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanDaemon/database/SocketDeadline.h"
#include "TolvanDaemon/drivers/MySQLColumn.h"
#include "TolvanDaemon/drivers/MySQLError.h"
#include "TolvanDaemon/drivers/MySQLGuard.h"
#include "TolvanDaemon/util/DelayedTasks.h"

namespace tolvan {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A statement the server does not end is given up, by the timer's kill and
// the abandon after it, within the same grace as the session's own
// statements.
static_assert(MySQLSession::kTimerGrace + MySQLSession::kAbandonAfter == SocketDeadline::kGrace);

struct LoginTimedOut {};

// Codes of the client library itself (a broken or unreadable connection), as
// opposed to the server's refusals.
bool isClientError(unsigned code) { return (code >= 2000 && code < 3000) || code >= 5000; }

DBError connectionFailure(const std::string& description) {
    return DBError{std::nullopt, "the connection to the server failed: " + description};
}

DBError errorOf(MYSQL* handle) {
    const unsigned code = mysql_errno(handle);
    if (isClientError(code) || code == 0) return connectionFailure(mysql_error(handle));
    const char* state = mysql_sqlstate(handle);
    return MySQLError::fromServer(code, state ? state : "", mysql_error(handle));
}

DBError errorOf(MYSQL_STMT* statement) {
    const unsigned code = mysql_stmt_errno(statement);
    if (isClientError(code) || code == 0) return connectionFailure(mysql_stmt_error(statement));
    const char* state = mysql_stmt_sqlstate(statement);
    return MySQLError::fromServer(code, state ? state : "", mysql_stmt_error(statement));
}

MySQLColumn columnOf(const MYSQL_FIELD& field) {
    MySQLColumn column;
    column.schema.assign(field.db ? field.db : "", field.db_length);
    column.table.assign(field.table ? field.table : "", field.table_length);
    column.orgTable.assign(field.org_table ? field.org_table : "", field.org_table_length);
    column.name.assign(field.name ? field.name : "", field.name_length);
    column.orgName.assign(field.org_name ? field.org_name : "", field.org_name_length);
    column.charset = static_cast<std::uint16_t>(field.charsetnr);
    column.type = static_cast<std::uint8_t>(field.type);
    column.flags = static_cast<std::uint16_t>(field.flags);
    column.decimals = static_cast<std::uint8_t>(field.decimals);
    return column;
}

std::vector<MySQLColumn> columnsOf(MYSQL_FIELD* fields, unsigned count) {
    std::vector<MySQLColumn> columns;
    columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) columns.push_back(columnOf(fields[i]));
    return columns;
}

// How a column's values become text, decided once per result.
enum class CellRule : std::uint8_t { Text, Binary, Bit };

std::vector<CellRule> rulesOf(const std::vector<MySQLColumn>& columns) {
    std::vector<CellRule> rules;
    rules.reserve(columns.size());
    for (const MySQLColumn& column : columns)
        rules.push_back(column.type == 16 ? CellRule::Bit : column.isBinary() ? CellRule::Binary : CellRule::Text);
    return rules;
}

// One non-null cell written into the batch, straight from the client's buffer.
void appendCell(RowBatch& batch, CellRule rule, const MySQLColumn& column, const char* data, unsigned long length) {
    const std::string_view bytes(data, length);
    switch (rule) {
        case CellRule::Text: batch.addValidText(bytes); return;
        case CellRule::Binary: batch.addText(hexText(bytes)); return;
        case CellRule::Bit: batch.addText(column.cellText(bytes)); return;
    }
}

bool isIPLiteral(const std::string& host) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// The host's addresses as numeric texts, IPv4 before IPv6, each family in
// the resolver's order.
std::vector<std::string> resolve(const MySQLConfig& config) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(config.port);
    if (getaddrinfo(config.host.c_str(), service.c_str(), &hints, &found) != 0)
        throw DBError{std::nullopt, "could not resolve " + config.host};
    std::vector<std::string> v4;
    std::vector<std::string> v6;
    for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        if (at->ai_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr, text, sizeof text);
            v4.emplace_back(text);
        } else if (at->ai_family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(at->ai_addr)->sin6_addr, text, sizeof text);
            v6.emplace_back(text);
        }
    }
    freeaddrinfo(found);
    v4.insert(v4.end(), v6.begin(), v6.end());
    if (v4.empty()) throw DBError{std::nullopt, "no address for " + config.host};
    return v4;
}

// The certificates OpenSSL trusts by default (SSL_CERT_FILE and
// SSL_CERT_DIR, else its built-in places), each empty when it is not there.
struct TrustStore {
    std::string file;
    std::string folder;
};

TrustStore trustStore() {
    const auto place = [](const char* variable, const char* builtIn, bool folder) {
        const char* set = std::getenv(variable);
        std::string path = set != nullptr && *set != '\0' ? set : builtIn;
        std::error_code error;
        const bool there =
            folder ? std::filesystem::is_directory(path, error) : std::filesystem::is_regular_file(path, error);
        return there ? path : std::string();
    };
    return {place(X509_get_default_cert_file_env(), X509_get_default_cert_file(), false),
            place(X509_get_default_cert_dir_env(), X509_get_default_cert_dir(), true)};
}

bool demandsTLS(const std::string& sslmode) {
    return sslmode == "require" || sslmode == "verify-ca" || sslmode == "verify-full";
}

// The failure of one login attempt that lets the next address be tried.
struct AddressFailure {
    std::string text;
};

// One login attempt on one address, bounded by the non-blocking connect.
// Throws DBError (the server refused: try no further address),
// AddressFailure or LoginTimedOut.
MYSQL* attempt(const MySQLConfig& config, const std::string& address, bool useTLS) {
    MYSQL* handle = mysql_init(nullptr);
    if (handle == nullptr)
        throw AddressFailure{"could not log in to " + config.host + ":" + std::to_string(config.port) +
                             ": out of memory"};
    // The box's own deadline below bounds the whole login; the library's
    // must not end it first with an error of its own.
    const unsigned limit = static_cast<unsigned>(MySQLSession::kLoginLimit.count()) + 5;
    mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &limit);
    // LOAD DATA LOCAL would let the server read any file of the box.
    const unsigned localInfile = 0;
    mysql_optionsv(handle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(handle, MYSQL_OPT_NONBLOCK, 0);
    // Never the unix socket the library picks for "localhost": the login
    // goes to the host and port of the connection.
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(handle, MYSQL_OPT_PROTOCOL, &tcp);
    if (useTLS) {
        // The library's own check is the chain and the host name together.
        // verify-ca checks the chain alone: with trusted certificates given
        // and that check off, the library still refuses a chain they do not
        // sign, during the handshake, before the password is sent.
        const TrustStore trust = config.sslmode == "verify-ca" ? trustStore() : TrustStore{};
        const bool noTrustStore = trust.file.empty() && trust.folder.empty();
        const my_bool verify = config.sslmode == "verify-full" || (config.sslmode == "verify-ca" && noTrustStore);
        mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        if (!verify && !trust.file.empty()) mysql_optionsv(handle, MYSQL_OPT_SSL_CA, trust.file.c_str());
        if (!verify && !trust.folder.empty()) mysql_optionsv(handle, MYSQL_OPT_SSL_CAPATH, trust.folder.c_str());
        // Asked for, not enforced: the modes that demand TLS are checked
        // after the login, so that they fail with their own message.
        handle->options.use_ssl = 1;
    }
    const char* host = address.c_str();
    const char* database = config.database.empty() ? nullptr : config.database.c_str();
    const char* password = config.password ? config.password->c_str() : nullptr;
    MYSQL* connected = nullptr;
    const SteadyClock::time_point deadline = SteadyClock::now() + MySQLSession::kLoginLimit;
    int status = mysql_real_connect_start(&connected, handle, host, config.user.c_str(), password, database,
                                          static_cast<unsigned>(config.port), nullptr, CLIENT_MULTI_RESULTS);
    while (status != 0) {
        const auto left = deadline - SteadyClock::now();
        if (left <= SteadyClock::duration::zero()) {
            mysql_close(handle);
            throw LoginTimedOut{};
        }
        pollfd fd{};
        fd.fd = mysql_get_socket(handle);
        if (status & MYSQL_WAIT_READ) fd.events |= POLLIN;
        if (status & MYSQL_WAIT_WRITE) fd.events |= POLLOUT;
        if (status & MYSQL_WAIT_EXCEPT) fd.events |= POLLPRI;
        // Rounded up, so that a wait bounded by the box's deadline ends at
        // or after it rather than a fraction of a millisecond short.
        long wait = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        // Only a wait that the library's own timer bounded may be handed back
        // as the library's timeout: told so when the box's deadline ended the
        // wait, it gives up with an error of its own ("Lost connection ...")
        // instead of the login's time limit.
        bool libraryTimer = false;
        if (status & MYSQL_WAIT_TIMEOUT) {
            const long libraryWait = static_cast<long>(mysql_get_timeout_value_ms(handle));
            if (libraryWait < wait) {
                wait = libraryWait;
                libraryTimer = true;
            }
        }
        const int ready = poll(&fd, 1, static_cast<int>(wait));
        if (ready == 0 && SteadyClock::now() >= deadline) {
            mysql_close(handle);
            throw LoginTimedOut{};
        }
        int events = 0;
        if (ready == 0 && libraryTimer) events |= MYSQL_WAIT_TIMEOUT;
        if (ready > 0) {
            if (fd.revents & (POLLIN | POLLHUP | POLLERR)) events |= MYSQL_WAIT_READ;
            if (fd.revents & (POLLOUT | POLLHUP | POLLERR)) events |= MYSQL_WAIT_WRITE;
            if (fd.revents & POLLPRI) events |= MYSQL_WAIT_EXCEPT;
        }
        if (events == 0) continue;
        status = mysql_real_connect_cont(&connected, handle, events);
    }
    if (connected != nullptr) return handle;

    const unsigned code = mysql_errno(handle);
    std::string text = mysql_error(handle);
    mysql_close(handle);
    const std::string where = config.host + ":" + std::to_string(config.port);
    // The library says only that the certificate failed once the chain was
    // trusted and the name was not in it: say which name.
    if (useTLS && config.sslmode == "verify-full" &&
        text.find("Validation of SSL server certificate failed") != std::string::npos)
        text += ": the server's certificate does not match host name \"" + config.host + "\"";
    if (!isClientError(code)) {
        DBError error = MySQLError::fromServer(code, "", text);
        // No connection free for this login, on the server or of its own
        // share: the database cannot be reached now, as a PostgreSQL login
        // refused for the same reason reads. The code stays in the detail.
        if (MySQLError::isConnectionLimit(code)) error.sqlstate.reset();
        if (code == 1045 && config.sslmode == "disable")
            error.hint =
                "a mysql 8 login (caching_sha2_password) needs tls here: set sslmode to prefer or require, "
                "or give the login mysql_native_password";
        throw error;
    }
    // 2002 to 2005: the socket could not be opened or reached; 2026: TLS failed.
    if ((code >= 2002 && code <= 2005) || code == 2026)
        throw AddressFailure{"could not connect to " + where + ": " + text};
    throw AddressFailure{"could not log in to " + where + ": " + text};
}

// Whether the server at the address offers TLS, from the greeting it sends
// every new connection before anything else: nothing is sent to it, no
// login either. None when no greeting could be read within the login limit.
std::optional<bool> offersTLS(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return std::nullopt;
    const SteadyClock::time_point deadline = SteadyClock::now() + MySQLSession::kLoginLimit;
    const auto wait = [&](int fd, short events) {
        pollfd one{fd, events, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        return left.count() > 0 && poll(&one, 1, static_cast<int>(left.count())) == 1;
    };
    int fd = -1;
    for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
        fd = ::socket(at->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        int error = 0;
        socklen_t length = sizeof error;
        const bool connected = ::connect(fd, at->ai_addr, at->ai_addrlen) == 0 ||
                               (errno == EINPROGRESS && wait(fd, POLLOUT) &&
                                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
        if (!connected) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) return std::nullopt;
    // Header (length, sequence), protocol 10, the version up to its NUL, the
    // connection id, 8 bytes of scramble and a filler, then the capability
    // flags' low half.
    std::string greeting;
    std::optional<bool> offers;
    while (!offers && greeting.size() < 1024 && wait(fd, POLLIN)) {
        char buffer[512];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        greeting.append(buffer, static_cast<std::size_t>(got));
        if (greeting.size() < 5 || static_cast<unsigned char>(greeting[4]) != 10) {
            if (greeting.size() >= 5) break;  // an error packet, or not this protocol
            continue;
        }
        const std::size_t end = greeting.find('\0', 5);
        if (end == std::string::npos) continue;
        const std::size_t flags = end + 1 + 4 + 8 + 1;
        if (greeting.size() < flags + 2) continue;
        const unsigned low = static_cast<unsigned char>(greeting[flags]) |
                             (static_cast<unsigned>(static_cast<unsigned char>(greeting[flags + 1])) << 8);
        offers = (low & CLIENT_SSL) != 0;
    }
    ::close(fd);
    return offers;
}

// TLS is asked for unless it is off. When the TLS login fails, what the
// server's greeting says tells what happened: a server without TLS is fine
// for "prefer" and the mode's own error for the modes that demand it; a
// server that offers TLS keeps the TLS failure. The modes that demand TLS
// never log in in plain text to a server that offered it.
MYSQL* attemptPreferringTLS(const MySQLConfig& config, const std::string& address) {
    if (config.sslmode == "disable") return attempt(config, address, false);
    try {
        return attempt(config, address, true);
    } catch (const AddressFailure& failure) {
        if (!demandsTLS(config.sslmode)) return attempt(config, address, false);
        if (offersTLS(address, config.port).value_or(true)) throw failure;
        throw DBError{"08004", "the server does not offer tls, and the connection's sslmode is " + config.sslmode};
    }
}

}  // namespace

// Logs in with the configuration; shared by sessions and their one-off
// cancel connections. Throws DBError.
static MYSQL* mysqlLogin(const MySQLConfig& config) {
    // Full verification checks the name the user gave, so the client library
    // is handed the name: it resolves it and connects by TCP (never its unix
    // socket for "localhost"), and checks the certificate against the name.
    std::vector<std::string> addresses;
    if (isIPLiteral(config.host)) {
        addresses.push_back(config.host);
    } else {
        addresses = resolve(config);  // a name that does not resolve is said here
        if (config.sslmode == "verify-full") addresses = {config.host};
    }
    const std::string where = config.host + ":" + std::to_string(config.port);
    std::optional<DBError> last;
    for (const std::string& address : addresses) {
        for (int round = 0; round < 2; ++round) {
            try {
                MYSQL* handle = attemptPreferringTLS(config, address);
                if (demandsTLS(config.sslmode) && mysql_get_ssl_cipher(handle) == nullptr) {
                    mysql_close(handle);
                    throw DBError{"08004",
                                  "the server does not offer tls, and the connection's sslmode is " + config.sslmode};
                }
                return handle;
            } catch (const LoginTimedOut&) {
                last = DBError{std::nullopt, where + " did not finish the login in " +
                                                 std::to_string(MySQLSession::kLoginLimit.count()) + " s"};
                continue;
            } catch (const AddressFailure& failure) {
                last = DBError{std::nullopt, failure.text};
                break;
            }
        }
    }
    throw last.value_or(DBError{std::nullopt, "no address for " + config.host});
}

void MySQLSession::Closer::operator()(st_mysql* handle) const {
    if (handle != nullptr) mysql_close(handle);
}

// Where one statement's columns and rows go: row batches into the run's
// events, the cap counted, the statement stopped at the cap when the run only
// reads. A write statement's sink keeps nothing.
struct MySQLSession::Sink {
    std::optional<std::int64_t> maxRows;
    std::size_t chunkSize = 1;
    bool writes = false;
    std::function<void()> stop;
    Credits* credits = nullptr;  // none: no events (write statements)
    const QueryContinuation* out = nullptr;
    std::vector<MySQLColumn> columns;
    bool sentColumns = false;
    RowBatch batch;
    std::int64_t rowCount = 0;
    bool truncated = false;

    void emit(QueryEvent event) {
        if (out != nullptr) emitQueryEvent(std::move(event), *credits, *out);
    }
    void onColumns(const std::vector<MySQLColumn>& received) {
        columns = received;
        sentColumns = true;
        if (out == nullptr) return;
        std::vector<QueryResult::Column> result;
        result.reserve(received.size());
        for (const MySQLColumn& column : received) result.push_back(column.resultColumn());
        emit(QueryEvent::columns(std::move(result)));
    }
    // Whether the next row is kept; past the cap it is not, and a reading
    // run stops its statement there.
    bool accepts() {
        if (truncated) return false;
        if (!maxRows || rowCount < *maxRows) return out != nullptr;
        truncated = true;
        if (!writes && stop) stop();
        return false;
    }
    // A kept row is written into the batch between these two.
    RowBatch& beginRow() {
        batch.beginRow();
        return batch;
    }
    void endRow() {
        ++rowCount;
        if (batch.size() < chunkSize) return;
        emit(QueryEvent::rows(std::exchange(batch, batch.emptyLike())));
    }
    void finish(const Outcome& outcome) {
        if (!sentColumns) {
            sentColumns = true;
            std::vector<QueryResult::Column> result;
            for (const MySQLColumn& column : outcome.columns) result.push_back(column.resultColumn());
            emit(QueryEvent::columns(std::move(result)));
        }
        if (!batch.empty()) emit(QueryEvent::rows(std::exchange(batch, {})));
    }
};

namespace {

// Reads the rest of a text-protocol result (unbuffered) into the sink.
void readTextResult(MYSQL* handle, MySQLSession::Outcome& outcome, const std::function<bool()>& accepts,
                    const std::function<RowBatch&()>& beginRow, const std::function<void()>& endRow,
                    const std::function<void(const std::vector<MySQLColumn>&)>& onColumns) {
    MYSQL_RES* result = mysql_use_result(handle);
    if (result == nullptr) throw errorOf(handle);
    const unsigned count = mysql_num_fields(result);
    outcome.hasResultSet = true;
    outcome.columns = columnsOf(mysql_fetch_fields(result), count);
    onColumns(outcome.columns);
    const std::vector<CellRule> rules = rulesOf(outcome.columns);
    while (MYSQL_ROW values = mysql_fetch_row(result)) {
        ++outcome.rows;
        if (!accepts()) continue;
        const unsigned long* lengths = mysql_fetch_lengths(result);
        RowBatch& batch = beginRow();
        for (unsigned i = 0; i < count; ++i) {
            if (values[i] == nullptr) batch.addNull();
            else appendCell(batch, rules[i], outcome.columns[i], values[i], lengths[i]);
        }
        endRow();
    }
    if (mysql_errno(handle) != 0) {
        DBError error = errorOf(handle);
        mysql_free_result(result);
        throw error;
    }
    mysql_free_result(result);
}

// Reads and drops the result sets after the first (a CALL's).
void drainTextResults(MYSQL* handle) {
    while (mysql_more_results(handle)) {
        if (mysql_next_result(handle) > 0) throw errorOf(handle);
        if (mysql_field_count(handle) == 0) continue;
        MYSQL_RES* result = mysql_use_result(handle);
        if (result == nullptr) throw errorOf(handle);
        while (mysql_fetch_row(result) != nullptr) {}
        const bool failed = mysql_errno(handle) != 0;
        const DBError error = failed ? errorOf(handle) : DBError{};
        mysql_free_result(result);
        if (failed) throw error;
    }
}

void readOK(MYSQL* handle, MySQLSession::Outcome& outcome) {
    const my_ulonglong affected = mysql_affected_rows(handle);
    outcome.affectedRows = affected == static_cast<my_ulonglong>(-1) ? 0 : affected;
    const char* info = mysql_info(handle);
    outcome.info = info ? info : "";
    outcome.warnings = mysql_warning_count(handle);
}

struct StatementCloser {
    void operator()(MYSQL_STMT* statement) const { mysql_stmt_close(statement); }
};

// One result column of a prepared statement, read as text (floating-point
// columns as numbers, so their text is the shortest exact one).
struct BoundColumn {
    std::vector<char> buffer = std::vector<char>(64);
    double real = 0;
    float single = 0;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
};

void runPrepared(MYSQL* handle, const std::string& sql, const DBSession::Params& params, const std::vector<bool>& blobs,
                 MySQLSession::Outcome& outcome, const std::function<bool()>& accepts,
                 const std::function<RowBatch&()>& beginRow, const std::function<void()>& endRow,
                 const std::function<void(const std::vector<MySQLColumn>&)>& onColumns) {
    std::unique_ptr<MYSQL_STMT, StatementCloser> statement(mysql_stmt_init(handle));
    if (!statement) throw errorOf(handle);
    if (mysql_stmt_prepare(statement.get(), sql.data(), sql.size()) != 0) throw errorOf(statement.get());
    const unsigned long expected = mysql_stmt_param_count(statement.get());
    if (expected != params.size())
        throw DBError{"42P02", "the statement has " + std::to_string(expected) + " parameters (?), " +
                                   std::to_string(params.size()) + " given"};
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<unsigned long> lengths(params.size());
    std::vector<my_bool> nulls(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::memset(&binds[i], 0, sizeof binds[i]);
        binds[i].buffer_type = i < blobs.size() && blobs[i] ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        nulls[i] = params[i] ? 0 : 1;
        if (params[i]) {
            binds[i].buffer = const_cast<char*>(params[i]->data());
            binds[i].buffer_length = params[i]->size();
            lengths[i] = params[i]->size();
        }
        binds[i].length = &lengths[i];
        binds[i].is_null = &nulls[i];
    }
    if (!binds.empty() && mysql_stmt_bind_param(statement.get(), binds.data()) != 0) throw errorOf(statement.get());
    if (mysql_stmt_execute(statement.get()) != 0) throw errorOf(statement.get());

    MYSQL_RES* meta = mysql_stmt_result_metadata(statement.get());
    if (meta == nullptr) {
        readOK(handle, outcome);
        outcome.affectedRows = mysql_stmt_affected_rows(statement.get());
    } else {
        const unsigned count = mysql_num_fields(meta);
        outcome.hasResultSet = true;
        outcome.columns = columnsOf(mysql_fetch_fields(meta), count);
        mysql_free_result(meta);
        onColumns(outcome.columns);
        const std::vector<CellRule> rules = rulesOf(outcome.columns);
        std::vector<BoundColumn> bound(count);
        std::vector<MYSQL_BIND> results(count);
        const auto bindColumn = [&](unsigned i) {
            MYSQL_BIND& bind = results[i];
            std::memset(&bind, 0, sizeof bind);
            const std::uint8_t type = outcome.columns[i].type;
            if (type == MYSQL_TYPE_DOUBLE) {
                bind.buffer_type = MYSQL_TYPE_DOUBLE;
                bind.buffer = &bound[i].real;
            } else if (type == MYSQL_TYPE_FLOAT) {
                bind.buffer_type = MYSQL_TYPE_FLOAT;
                bind.buffer = &bound[i].single;
            } else {
                bind.buffer_type = MYSQL_TYPE_STRING;
                bind.buffer = bound[i].buffer.data();
                bind.buffer_length = bound[i].buffer.size();
            }
            bind.length = &bound[i].length;
            bind.is_null = &bound[i].isNull;
            bind.error = &bound[i].error;
        };
        for (unsigned i = 0; i < count; ++i) bindColumn(i);
        if (mysql_stmt_bind_result(statement.get(), results.data()) != 0) throw errorOf(statement.get());
        for (;;) {
            const int rc = mysql_stmt_fetch(statement.get());
            if (rc == MYSQL_NO_DATA) break;
            if (rc == 1) throw errorOf(statement.get());
            ++outcome.rows;
            if (!accepts()) continue;
            RowBatch& batch = beginRow();
            for (unsigned i = 0; i < count; ++i) {
                BoundColumn& column = bound[i];
                if (column.isNull) {
                    batch.addNull();
                    continue;
                }
                const std::uint8_t type = outcome.columns[i].type;
                if (type == MYSQL_TYPE_DOUBLE) {
                    batch.addText(doubleText(column.real));
                    continue;
                }
                if (type == MYSQL_TYPE_FLOAT) {
                    batch.addText(floatText(column.single));
                    continue;
                }
                if (column.length > column.buffer.size()) {
                    // A long value: fetch it whole, then bind the bigger
                    // buffer for the rows to come.
                    column.buffer.resize(column.length);
                    bindColumn(i);
                    if (mysql_stmt_fetch_column(statement.get(), &results[i], i, 0) != 0)
                        throw errorOf(statement.get());
                    mysql_stmt_bind_result(statement.get(), results.data());
                }
                appendCell(batch, rules[i], outcome.columns[i], column.buffer.data(), column.length);
            }
            endRow();
        }
        readOK(handle, outcome);
    }
    while (mysql_stmt_more_results(statement.get())) {
        if (mysql_stmt_next_result(statement.get()) > 0) throw errorOf(statement.get());
        if (mysql_stmt_field_count(statement.get()) == 0) continue;
        while (mysql_stmt_fetch(statement.get()) == 0) {}
    }
}

}  // namespace

MySQLSession::MySQLSession(MySQLConfig config, SQLDialect dialect)
    : config_(std::move(config)), dialect_(dialect), serverFamily_(dialect.family), queue_("tolvanbox.mysql") {}

MySQLSession::~MySQLSession() {
    std::scoped_lock lock(mutex_);
    connection_.reset();
}

std::shared_ptr<MySQLSession> MySQLSession::open(MySQLConfig config, SQLDialect dialect) {
    std::shared_ptr<MySQLSession> session(new MySQLSession(std::move(config), dialect));
    try {
        session->queue_.sync([&] { session->liveConnection(); });
    } catch (...) {
        session->close();
        throw;
    }
    return session;
}

std::uint64_t MySQLSession::threadID() const {
    std::scoped_lock lock(mutex_);
    return threadID_;
}

st_mysql* MySQLSession::liveConnection() {
    {
        std::scoped_lock lock(mutex_);
        if (closed_) throw DBError{std::nullopt, "the connection was closed"};
        if (connection_) {
            // An idle connection has nothing to read: a readable or hung-up
            // socket means the server closed it.
            pollfd fd{};
            fd.fd = mysql_get_socket(connection_.get());
            fd.events = POLLIN | POLLRDHUP;
            if (fd.fd >= 0 && poll(&fd, 1, 0) == 0) return connection_.get();
        }
    }
    dropConnection();
    Handle handle(mysqlLogin(config_));
    const std::uint64_t id = mysql_thread_id(handle.get());
    if (id == 0) throw DBError{std::nullopt, "the server did not say its connection id"};
    const char* version = mysql_get_server_info(handle.get());
    serverFamily_.store(version && std::strstr(version, "MariaDB") ? SQLDialect::Family::Mariadb
                                                                   : SQLDialect::Family::Mysql);
    std::scoped_lock lock(mutex_);
    if (closed_) throw DBError{std::nullopt, "the connection was closed"};
    connection_ = std::move(handle);
    threadID_ = id;
    return connection_.get();
}

void MySQLSession::dropConnection() {
    Handle handle;
    {
        std::scoped_lock lock(mutex_);
        handle = std::move(connection_);
    }
}

void MySQLSession::close() {
    // Weak: a caller that lets go of the session right after closing it
    // drops the connection in the destructor, on its own thread.
    queue_.async([weak = std::weak_ptr<MySQLSession>(std::static_pointer_cast<MySQLSession>(shared_from_this()))] {
        auto self = weak.lock();
        if (!self) return;
        Handle handle;
        std::scoped_lock lock(self->mutex_);
        self->closed_ = true;
        handle = std::move(self->connection_);
    });
}

DBError MySQLSession::mapped(const DBError& error, const std::string& sql) {
    if (!error.sqlstate) {
        dropConnection();
        return error;
    }
    DBError out = error;
    if (*error.sqlstate == "57014") {
        const std::string detail = error.detail.value_or("");
        const bool limit = timedOut_.load() || detail.find("error 3024") != std::string::npos ||
                           detail.find("error 1969") != std::string::npos;
        out.message =
            limit ? "canceling statement due to statement timeout" : "canceling statement due to user request";
    } else if (*error.sqlstate == "42601" || *error.sqlstate == "42000") {
        out.position = MySQLError::syntaxPosition(error.message, sql);
    }
    return out;
}

MySQLSession::Outcome MySQLSession::runOwnOutcome(st_mysql* handle, const std::string& sql,
                                                  std::chrono::milliseconds timeout) {
    Outcome outcome;
    SocketDeadline deadline(mysql_get_socket(handle), timeout + SocketDeadline::kGrace);
    try {
        if (mysql_real_query(handle, sql.data(), sql.size()) != 0) throw errorOf(handle);
        if (mysql_field_count(handle) == 0) readOK(handle, outcome);
        else
            readTextResult(
                handle, outcome, [] { return false; }, nullptr, nullptr, [](const std::vector<MySQLColumn>&) {});
        drainTextResults(handle);
    } catch (const DBError& error) {
        if (deadline.passed()) {
            dropConnection();
            throw SocketDeadline::noAnswer(timeout);
        }
        throw mapped(error, sql);
    }
    return outcome;
}

void MySQLSession::runOwn(st_mysql* handle, const std::string& sql, std::chrono::milliseconds timeout) {
    runOwnOutcome(handle, sql, timeout);
}

void MySQLSession::rollbackQuietly(st_mysql* handle) {
    if (handle == nullptr) return;
    {
        std::scoped_lock lock(mutex_);
        if (connection_.get() != handle) return;
    }
    try {
        runOwn(handle, "ROLLBACK", answerLimit_);
    } catch (const DBError&) {}
}

void MySQLSession::resetSession() {
    st_mysql* handle = nullptr;
    {
        std::scoped_lock lock(mutex_);
        handle = connection_.get();
    }
    if (handle == nullptr) return;
    bool ok = false;
    {
        SocketDeadline deadline(mysql_get_socket(handle), answerLimit_ + SocketDeadline::kGrace);
        ok = mysql_reset_connection(handle) == 0 && !deadline.passed();
    }
    if (ok && !config_.database.empty()) {
        try {
            runOwn(handle, "USE " + dialect_.quoteIdentifier(config_.database), answerLimit_);
        } catch (const DBError&) {
            ok = false;
        }
    }
    if (!ok) dropConnection();
}

void MySQLSession::releaseLocks(st_mysql* handle) {
    {
        std::scoped_lock lock(mutex_);
        if (connection_.get() != handle) return;
    }
    // GET_LOCK's locks belong to the connection, not the transaction: the
    // ROLLBACK leaves them held for whoever borrows the session next. A
    // server without RELEASE_ALL_LOCKS gets the whole session reset.
    try {
        runOwn(handle, "DO RELEASE_ALL_LOCKS()", answerLimit_);
    } catch (const DBError&) {
        resetSession();
    }
}

void MySQLSession::checkRollbackWarnings(st_mysql* handle, const Outcome& rollback) {
    if (rollback.warnings == 0) return;
    bool lost = false;
    Outcome outcome;
    SocketDeadline deadline(mysql_get_socket(handle), answerLimit_ + SocketDeadline::kGrace);
    const auto silent = [&] {
        if (!deadline.passed()) return;
        dropConnection();
        throw SocketDeadline::noAnswer(answerLimit_);
    };
    if (mysql_real_query(handle, "show warnings", 13) != 0) {
        silent();
        throw mapped(errorOf(handle), "show warnings");
    }
    try {
        RowBatch warnings;
        readTextResult(
            handle, outcome, [] { return true; },
            [&]() -> RowBatch& {
                warnings.clear();
                warnings.beginRow();
                return warnings;
            },
            [&] {
                const QueryResult::Row row = warnings.row(0);
                if (row.size() >= 2 && row[1] == "1196") lost = true;
            },
            [](const std::vector<MySQLColumn>&) {});
    } catch (const DBError& error) {
        silent();
        throw mapped(error, "show warnings");
    }
    if (lost)
        throw DBError{"25000",
                      "this was written, the rollback could not undo it: a table it changed is not transactional "
                      "(MyISAM, MEMORY…), mysql cannot preview a write to it"};
}

MySQLSession::Outcome MySQLSession::execute(st_mysql* handle, const std::string& statementText, const Params& params,
                                            std::chrono::milliseconds timeout, Sink& sink,
                                            const std::vector<bool>& blobs) {
    const std::string sql = MySQLGuard::trimmed(statementText);
    timedOut_.store(false);
    {
        std::scoped_lock lock(mutex_);
        running_ = true;
        ++run_;
        abandoned_ = false;
    }
    std::weak_ptr<MySQLSession> weak = std::static_pointer_cast<MySQLSession>(shared_from_this());
    const auto timer = DelayedTasks::shared().after(timeout + kTimerGrace, [weak] {
        if (auto self = weak.lock()) {
            self->timedOut_.store(true);
            self->cancel();
        }
    });

    Outcome outcome;
    std::exception_ptr failure;
    try {
        const auto accepts = [&sink] { return sink.accepts(); };
        const auto beginRow = [&sink]() -> RowBatch& { return sink.beginRow(); };
        const auto endRow = [&sink] { sink.endRow(); };
        const auto onColumns = [&sink](const std::vector<MySQLColumn>& columns) { sink.onColumns(columns); };
        if (params.empty()) {
            if (mysql_real_query(handle, sql.data(), sql.size()) != 0) throw errorOf(handle);
            if (mysql_field_count(handle) == 0) readOK(handle, outcome);
            else readTextResult(handle, outcome, accepts, beginRow, endRow, onColumns);
            drainTextResults(handle);
        } else {
            runPrepared(handle, sql, params, blobs, outcome, accepts, beginRow, endRow, onColumns);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    DelayedTasks::shared().cancel(timer);
    std::vector<std::shared_future<void>> kills;
    bool abandoned = false;
    {
        std::scoped_lock lock(mutex_);
        running_ = false;
        kills = std::exchange(kills_, {});
        abandoned = abandoned_;
    }
    if (abandoned) {
        // The connection goes, so a kill still under way can stop nothing
        // of what follows: it is not waited for. Whether one got through
        // tells a server that ignored it from one that is not there.
        dropConnection();
        if (failure) {
            if (std::optional<DBError> unreached = killsUnanswered(kills, timeout)) throw *unreached;
            throw mapped(DBError{"57014", "Query execution was interrupted"}, sql);
        }
    } else {
        // The connection takes the next statement: every kill meant for
        // this one must be over first, or the connection goes.
        const SteadyClock::time_point until = SteadyClock::now() + kAbandonAfter;
        bool late = false;
        for (const auto& kill : kills) late = late || kill.wait_until(until) != std::future_status::ready;
        if (late) dropConnection();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const DBError& error) {
            throw mapped(error, sql);
        }
    }
    return outcome;
}

void MySQLSession::cancel() {
    auto promise = std::make_shared<std::promise<void>>();
    std::uint64_t thread = 0;
    std::uint64_t run = 0;
    {
        std::scoped_lock lock(mutex_);
        if (!running_ || threadID_ == 0) return;
        kills_.push_back(promise->get_future().share());
        thread = threadID_;
        run = run_;
    }
    std::weak_ptr<MySQLSession> weak = std::static_pointer_cast<MySQLSession>(shared_from_this());
    const auto check = [weak, run] {
        if (auto self = weak.lock()) self->abandonCheck(run);
    };
    DelayedTasks::shared().after(kAbandonAfter, check);
    const bool started = startDetached("a statement's cancel", [config = config_, thread, promise, check] {
        try {
            Handle handle(mysqlLogin(config));
            const std::string kill = "KILL QUERY " + std::to_string(thread);
            // A server that froze after the login must not hold this thread.
            SocketDeadline deadline(mysql_get_socket(handle.get()), kLoginLimit);
            if (mysql_real_query(handle.get(), kill.data(), kill.size()) != 0) throw errorOf(handle.get());
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
        DelayedTasks::shared().after(std::chrono::milliseconds(200), check);
    });
    if (!started)
        promise->set_exception(std::make_exception_ptr(std::system_error(
            std::make_error_code(std::errc::resource_unavailable_try_again), "no thread for the cancel")));
}

std::optional<DBError> MySQLSession::killsUnanswered(const std::vector<std::shared_future<void>>& kills,
                                                     std::chrono::milliseconds timeout) const {
    std::optional<DBError> unreachable;
    for (const auto& kill : kills) {
        if (kill.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            // Still logging in: the server has said nothing since the limit.
            if (timedOut_.load()) return SocketDeadline::noAnswer(timeout);
            continue;
        }
        try {
            kill.get();
            return std::nullopt;  // the server took the kill
        } catch (const DBError& error) {
            if (error.sqlstate) return std::nullopt;  // the server answered it
            unreachable = error;
        } catch (...) {
            return std::nullopt;
        }
    }
    // Every kill found no server: the connection is lost, not the statement
    // stopped for its time.
    if (unreachable) return DBError{std::nullopt, "the connection to the server failed: " + unreachable->message};
    return std::nullopt;
}

void MySQLSession::abandonCheck(std::uint64_t run) {
    std::scoped_lock lock(mutex_);
    if (!running_ || run_ != run || abandoned_ || !connection_) return;
    abandoned_ = true;
    // Shut down, not closed: the queue's thread still owns the handle and
    // drops it once its blocked read fails.
    ::shutdown(mysql_get_socket(connection_.get()), SHUT_RDWR);
}

QueryEvents MySQLSession::run(std::string sql, Params params, std::optional<std::int64_t> maxRows,
                              std::int64_t chunkSize, std::chrono::milliseconds timeout, QueryMode mode,
                              std::optional<std::string>) {
    return startRun(queue_, {std::move(sql), std::move(params), maxRows, chunkSize, timeout, std::move(mode), {}},
                    [self = std::static_pointer_cast<MySQLSession>(shared_from_this())](
                        const RunArgs& args, Credits& credits, const QueryContinuation& out, Flag& flag) {
                        Sink sink;
                        sink.maxRows = args.maxRows;
                        sink.chunkSize = static_cast<std::size_t>(effectiveChunkSize(args.chunkSize));
                        sink.writes = !args.mode.isReadOnly();
                        std::weak_ptr<MySQLSession> weak = self;
                        sink.stop = [weak, &flag] {
                            flag.exchange();
                            if (auto session = weak.lock()) session->cancel();
                        };
                        sink.credits = &credits;
                        sink.out = &out;
                        self->runBody(args, sink, flag);
                    });
}

namespace {

// The number after the first "Rows matched: " of an UPDATE's summary.
std::optional<std::uint64_t> rowsMatched(const std::string& info) {
    const std::size_t at = info.find("Rows matched: ");
    if (at == std::string::npos) return std::nullopt;
    std::size_t from = at + 14;
    std::size_t end = from;
    while (end < info.size() && info[end] >= '0' && info[end] <= '9') ++end;
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(info.data() + from, info.data() + end, value);
    if (end == from || error != std::errc()) return std::nullopt;
    return value;
}

std::int64_t countOf(const std::string& verb, const MySQLSession::Outcome& outcome) {
    std::uint64_t count = outcome.affectedRows;
    if (verb == "update")
        if (auto matched = rowsMatched(outcome.info)) count = *matched;
    return static_cast<std::int64_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::int64_t>::max()));
}

// The count that ends a command tag of two words or more.
std::optional<std::int64_t> tagRows(const std::string& tag) {
    const std::size_t space = tag.rfind(' ');
    if (space == std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    const char* begin = tag.data() + space + 1;
    const char* end = tag.data() + tag.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool keepsSession(const std::string& verb) {
    for (const char* reading : {"select", "show", "explain", "describe", "desc", "table", "values", "help"})
        if (verb == reading) return true;
    return false;
}

}  // namespace

void MySQLSession::runBody(const RunArgs& args, Sink& sink, const Flag& flag) {
    if (MySQLGuard::hasNoStatement(args.sql)) throw DBError{"42601", "nothing to run: the text has no statement"};
    if (auto refusal = MySQLGuard::implicitCommit(args.sql, args.mode)) throw DBError{"0A000", *refusal};
    const std::chrono::milliseconds timeout = effectiveTimeout(args.timeout);
    answerLimit_ = timeout;
    st_mysql* handle = liveConnection();
    const SteadyClock::time_point start = SteadyClock::now();
    const std::string verb = MySQLGuard::verb(args.sql);
    const bool resets = !args.mode.isReadOnly() || !keepsSession(verb);
    const auto* transaction = args.mode.asTransaction();
    const SQLDialect server{serverFamily_.load()};

    const auto failWith = [&](const DBError& error) {
        rollbackQuietly(handle);
        if (resets) resetSession();
        else releaseLocks(handle);
        throw error;
    };

    std::vector<std::string> opening;
    if (const auto* autocommit = args.mode.asAutocommit()) {
        std::optional<std::int64_t> lock;
        if (autocommit->lockTimeout) lock = autocommit->lockTimeout->count();
        opening.push_back(server.sessionLimits(false, timeout.count(), lock));
    } else if (transaction) {
        opening.push_back(server.sessionLimits(false, timeout.count(), transaction->lockTimeout.count()));
        opening.push_back("START TRANSACTION");
    } else {
        opening = server.readOnlyStatements(timeout.count());
    }
    for (const std::string& statement : opening) {
        try {
            runOwn(handle, statement, timeout);
        } catch (const DBError& error) {
            failWith(error);
        }
    }

    Outcome outcome;
    try {
        outcome = execute(handle, args.sql, args.params, timeout, sink);
    } catch (const DBError& error) {
        if (!(error.isCanceled() && flag.isSet())) failWith(error);
        outcome = Outcome{};
        outcome.columns = sink.columns;
        outcome.hasResultSet = !sink.columns.empty();
    }
    sink.finish(outcome);

    const std::int64_t count = countOf(verb, outcome);
    QueryStats stats;
    stats.rowCount = sink.rowCount;
    stats.truncated = sink.truncated;
    stats.commandTag = MySQLGuard::commandTag(args.sql, sink.rowCount, count, outcome.hasResultSet);
    if (transaction) {
        if (transaction->commit && transaction->expect) {
            if (auto changed = RowCountChanged::check(tagRows(stats.commandTag), *transaction->expect)) {
                rollbackQuietly(handle);
                resetSession();
                throw *changed;
            }
        }
        Outcome ending;
        try {
            ending = runOwnOutcome(handle, transaction->commit ? "COMMIT" : "ROLLBACK", timeout);
        } catch (const DBError& error) {
            failWith(error);
        }
        if (!transaction->commit) {
            try {
                checkRollbackWarnings(handle, ending);
            } catch (const DBError& error) {
                failWith(error);
            }
        }
        stats.wrote = !outcome.hasResultSet && count > 0;
    }
    stats.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    sink.emit(QueryEvent::done(std::move(stats)));
    if (args.mode.isReadOnly()) rollbackQuietly(handle);
    if (resets) resetSession();
    else releaseLocks(handle);
}

std::vector<DBSession::Rows> MySQLSession::write(const std::vector<WriteStatement>& statements, bool commit,
                                                 std::chrono::milliseconds timeout,
                                                 std::chrono::milliseconds lockTimeout) {
    auto self = std::static_pointer_cast<MySQLSession>(shared_from_this());
    return queue_.sync([&] { return self->writeOnQueue(statements, commit, timeout, lockTimeout); });
}

std::vector<DBSession::Rows> MySQLSession::writeOnQueue(const std::vector<WriteStatement>& statements, bool commit,
                                                        std::chrono::milliseconds timeout,
                                                        std::chrono::milliseconds lockTimeout) {
    const std::chrono::milliseconds limit = effectiveTimeout(timeout);
    answerLimit_ = limit;
    st_mysql* handle = liveConnection();
    const auto fail = [&](const auto& error) {
        rollbackQuietly(handle);
        resetSession();
        throw error;
    };
    try {
        runOwn(handle, SQLDialect{serverFamily_.load()}.sessionLimits(false, limit.count(), lockTimeout.count()),
               limit);
        runOwn(handle, "START TRANSACTION", limit);
    } catch (const DBError& error) {
        fail(error);
    }
    std::vector<Rows> answer;
    for (const WriteStatement& statement : statements) {
        Sink sink;
        sink.chunkSize = std::numeric_limits<std::size_t>::max();
        sink.writes = true;
        // Blob values travel in their hex text form and are bound as bytes.
        Params params = statement.params;
        std::vector<bool> blobs(params.size(), false);
        for (const std::int64_t at : statement.blobParams.value_or(std::vector<std::int64_t>{})) {
            if (at < 0 || static_cast<std::size_t>(at) >= params.size() || !params[at]) continue;
            if (auto bytes = blobBytes(*params[at])) {
                params[at] = std::move(*bytes);
                blobs[at] = true;
            }
        }
        Outcome outcome;
        try {
            outcome = execute(handle, statement.sql, params, limit, sink, blobs);
        } catch (const DBError& error) {
            fail(error);
        }
        const std::int64_t count = countOf(MySQLGuard::verb(statement.sql), outcome);
        if (statement.expectOne && count != 1) fail(RowCountChanged::gridRow(statement.label, count));
        answer.emplace_back();
    }
    Outcome ending;
    try {
        ending = runOwnOutcome(handle, commit ? "COMMIT" : "ROLLBACK", limit);
    } catch (const DBError& error) {
        fail(error);
    }
    if (!commit) {
        try {
            checkRollbackWarnings(handle, ending);
        } catch (const DBError& error) {
            resetSession();
            throw;
        }
    }
    resetSession();
    return answer;
}

}  // namespace tolvan
