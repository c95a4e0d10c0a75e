/*
 * Drives MySQLSession against a live MariaDB server and checks what comes back: logins, TLS, cell
 * text, write guards, cancels, limits, schema and locks. Most tests open a session and send SQL
 * through run, whose event stream drain turns into one Ran value, so failures become data to
 * compare instead of exceptions. What a statement left behind is read afterwards with scalar,
 * which is itself a read-only run; on the same session it also shows that the connection still
 * works. The tests leave their tables in place and use different names for them. Without a server
 * the fixture skips the tests.
 */
#include "TolvanDaemon/drivers/MySQLSession.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <openssl/pem.h>

#include "TolvanCore/db/DBTarget.h"
#include "TolvanCore/write/RowCountChanged.h"
#include "TolvanDaemon/drivers/MySQLDriver.h"
#include "TolvanDaemon/drivers/MySQLSchema.h"
#include "TolvanDaemon/drivers/TableOID.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestIdentity.h"

namespace tolvan {
namespace {

using testing::MariaDBServer;
using namespace std::chrono_literals;

// What one run gave: its columns, rows and statistics, or its error.
struct Ran {
    // A later Columns event replaces these, while rows from successive events add up.
    std::vector<QueryResult::Column> columns;
    std::vector<QueryResult::Row> rows;
    // Set by the Done event alone, so a run that throws before it has none; tests use that to tell
    // a refused statement from a finished one.
    std::optional<QueryStats> stats;
    std::optional<DBError> error;
    // Kept apart from error because RowCountChanged has a handler of its own: a check of error
    // alone does not notice a failed count check.
    std::optional<std::string> countChanged;
};

// Takes the stream by value and reads it until next() gives nothing or throws. A DBError or
// RowCountChanged ends up in its field, and the rows that came before it are kept; another kind of
// exception passes through to the test.
Ran drain(QueryEvents events) {
    Ran ran;
    try {
        while (auto event = events.next()) {
            if (auto* columns = std::get_if<QueryEvent::Columns>(&event->value)) ran.columns = columns->columns;
            if (auto* rows = event->asRows())
                for (auto& row : rows->rows.toRows()) ran.rows.push_back(std::move(row));
            if (auto* done = std::get_if<QueryEvent::Done>(&event->value)) ran.stats = done->stats;
        }
    } catch (const DBError& error) {
        ran.error = error;
    } catch (const RowCountChanged& changed) {
        ran.countChanged = changed.message;
    }
    return ran;
}

// The first argument decides whether the transaction is committed: false here, so the statement
// really runs and reports its tag, and is then undone. No count check goes with it.
const QueryMode kPreview = QueryMode::transaction(false, std::nullopt, 5s);
// Commits only if the statement's row count agrees with the given one. With apply(1), an insert of
// one row stays, while a delete that matches two rows ends in RowCountChanged and is undone.
QueryMode apply(std::optional<std::int64_t> rows) {
    return QueryMode::transaction(true, QueryMode::CountCheck{rows}, 5s);
}

class MySQLSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from SetUp at once and the test body does not run, so server_ is never
        // used while it is still null.
        if (auto why = MariaDBServer::unavailable()) GTEST_SKIP() << "no MariaDB server: " << *why;
        server_ = MariaDBServer::shared();
    }

    // Gives the shared server's settings for one login, in plain text. Callers get their own copy,
    // which they change before opening a session, so one case cannot affect another.
    MySQLConfig config(const char* user = MariaDBServer::kAppUser,
                       const char* password = MariaDBServer::kAppPassword) const {
        MySQLConfig c;
        c.host = "127.0.0.1";
        c.port = server_->port();
        c.database = MariaDBServer::kDatabase;
        c.user = user;
        c.password = password;
        c.sslmode = "disable";
        return c;
    }

    std::shared_ptr<MySQLSession> open(SQLDialect dialect = SQLDialect::mariadb) const {
        return MySQLSession::open(config(), dialect);
    }

    // Runs one statement to its end before it returns, so the session is free for the next one.
    // Since drain catches the errors, a caller has to look at error, or at countChanged for runs
    // with a count check.
    static Ran run(MySQLSession& session, const std::string& sql, QueryMode mode = QueryMode::autocommit(),
                   DBSession::Params params = {}, std::optional<std::int64_t> maxRows = std::nullopt,
                   std::chrono::milliseconds timeout = 30s) {
        return drain(session.run(sql, std::move(params), maxRows, 100, timeout, std::move(mode), std::nullopt));
    }

    // For set-up statements, in autocommit mode so that their effect stays. The assertion returns
    // from this helper only: the failure is recorded, but the calling test goes on.
    static void ok(MySQLSession& session, const std::string& sql) {
        const Ran ran = run(session, sql);
        ASSERT_FALSE(ran.error) << sql << ": " << ran.error->description();
    }

    // Gives the first cell of the first row as text. Errors, empty results and SQL NULL become
    // strings too, so a comparison fails with a readable value; a cell holding the text "NULL"
    // would look the same as a null one.
    static std::string scalar(MySQLSession& session, const std::string& sql) {
        const Ran ran = run(session, sql, QueryMode::readOnly());
        if (ran.error) return "error: " + ran.error->description();
        if (ran.rows.empty() || ran.rows[0].empty()) return "no row";
        return ran.rows[0][0].value_or("NULL");
    }

    // Set by SetUp and not freed here: the server is shared between tests.
    MariaDBServer* server_ = nullptr;
};

TEST_F(MySQLSessionTest, LogsInOrSaysWhyNot) {
    // A port that takes connections and never answers: the login must give up.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections to a listening socket by itself. As accept is never called,
    // the client's connect succeeds and it then waits for a server greeting that does not come.
    ASSERT_EQ(::listen(silent, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const int silentPort = ntohs(address.sin_port);
    // A port nobody listens on.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // A copy with the port set back to zero, so that bind chooses a port other than the one the
    // silent socket still holds.
    sockaddr_in closedAddress = address;
    closedAddress.sin_port = 0;
    ::bind(closed, reinterpret_cast<sockaddr*>(&closedAddress), sizeof closedAddress);
    // getsockname also writes to the length, so it is set again before the second call.
    length = sizeof closedAddress;
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&closedAddress), &length);
    // Read before the socket is closed, as the number can no longer be asked for afterwards.
    const int closedPort = ntohs(closedAddress.sin_port);
    ::close(closed);

    struct Case {
        std::string label;
        std::function<void(MySQLConfig&)> change;
        std::optional<std::string> sqlstate;
        // Empty means that the login must succeed; otherwise the error message has to begin with
        // this.
        std::string messageStart;
        std::optional<std::string> hint;
    };
    // Each case changes one setting of a good configuration. The top-level domain "invalid" is
    // reserved and does not resolve, so the unknown host needs no special network. The two port
    // cases capture by reference, which holds because the locals outlive the loop. The silent
    // server makes this test take about ten seconds.
    const std::vector<Case> cases = {
        {"good password", [](MySQLConfig&) {}, std::nullopt, "", std::nullopt},
        {"prefer on a server without tls", [](MySQLConfig& c) { c.sslmode = "prefer"; }, std::nullopt, "",
         std::nullopt},
        {"wrong password", [](MySQLConfig& c) { c.password = "wrong"; }, "28000", "Access denied for user 'app'",
         "a mysql 8 login (caching_sha2_password) needs tls here: set sslmode to prefer or require, or give the login "
         "mysql_native_password"},
        {"unknown database", [](MySQLConfig& c) { c.database = "nowhere"; }, "42501", "Access denied", std::nullopt},
        {"tls required", [](MySQLConfig& c) { c.sslmode = "require"; }, "08004",
         "the server does not offer tls, and the connection's sslmode is require", std::nullopt},
        {"nobody listening", [&](MySQLConfig& c) { c.port = closedPort; }, std::nullopt,
         "could not connect to 127.0.0.1:" + std::to_string(closedPort) + ": ", std::nullopt},
        {"unknown host", [](MySQLConfig& c) { c.host = "no-such-host.invalid"; }, std::nullopt,
         "could not resolve no-such-host.invalid", std::nullopt},
        {"silent server", [&](MySQLConfig& c) { c.port = silentPort; }, std::nullopt,
         "127.0.0.1:" + std::to_string(silentPort) + " did not finish the login in 10 s", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MySQLConfig cfg = config();
        c.change(cfg);
        try {
            auto session = MySQLSession::open(cfg, SQLDialect::mariadb);
            EXPECT_TRUE(c.messageStart.empty()) << "logged in";
            EXPECT_NE(session->threadID(), 0u);
            // current_user() names the account the server matched, with its host pattern, and not
            // the address the client came from; hence the percent sign.
            EXPECT_EQ(scalar(*session, "select current_user()"), "app@%");
            session->close();
        } catch (const DBError& error) {
            EXPECT_EQ(error.sqlstate, c.sqlstate) << error.message;
            // rfind with position 0 can match only at the start, which makes it a prefix test. An
            // empty messageStart matches every message, so the next check is what fails a case
            // that should have logged in.
            EXPECT_EQ(error.message.rfind(c.messageStart, 0), 0u) << error.message;
            EXPECT_FALSE(c.messageStart.empty()) << error.message;
            EXPECT_EQ(error.hint, c.hint);
        }
    }
    ::close(silent);
}

// The file of a certificate or key in PEM, for the server to load.
void writePEM(const std::filesystem::path& path, x509_st* certificate, evp_pkey_st* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    // Being an assertion in a helper, this leaves writePEM only; the calling test continues with
    // the failure recorded.
    ASSERT_NE(file, nullptr);
    if (certificate) PEM_write_X509(file, certificate);
    // No cipher and no passphrase are given, so the key is written unencrypted and the server can
    // load it without a prompt.
    if (key) PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
}

// The process's trusted certificates for one test, as OpenSSL finds them.
class TrustedCertificates {
public:
    // Copies the old values before overwriting them, since getenv's pointer may not survive
    // setenv. File and folder are both replaced: OpenSSL consults both, and a default left in
    // either could add trusted certificates. The change affects the whole process until the
    // destructor runs.
    TrustedCertificates(const std::filesystem::path& file, const std::filesystem::path& folder) {
        for (const char* name : {"SSL_CERT_FILE", "SSL_CERT_DIR"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        ::setenv("SSL_CERT_FILE", file.c_str(), 1);
        ::setenv("SSL_CERT_DIR", folder.c_str(), 1);
    }
    // Unsets both variables first, so one that did not exist before is gone again, and then puts
    // back those that were saved.
    ~TrustedCertificates() {
        ::unsetenv("SSL_CERT_FILE");
        ::unsetenv("SSL_CERT_DIR");
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    // Name and old value, only for the variables that were set; an absent one has no entry.
    std::vector<std::pair<std::string, std::string>> saved_;
};

// verify-ca checks the chain alone; verify-full checks the name too, and a
// name that is "localhost" still goes to the connection's port over TCP. A
// mode that refuses the server's certificate never logs in at all, in plain
// text neither.
TEST_F(MySQLSessionTest, TLSModesCheckWhatTheyName) {
    // Declared before the server that reads its files, so it is destroyed after it.
    testing::TempDir folder;
    // An empty certificate folder, so that the file named in each case is the only source of
    // trust.
    std::filesystem::create_directories(folder / "none");
    const testing::TestIdentity identity = testing::TestIdentity::make(testing::TestKeyKind::Rsa2048);  // CN=localhost
    // A second identity with a key of its own. Trusting only its certificate leaves the server's
    // certificate untrusted, while OpenSSL still has a valid file to load.
    const testing::TestIdentity stranger = testing::TestIdentity::make(testing::TestKeyKind::Rsa2048);
    writePEM(folder / "cert.pem", identity.certificate.get(), nullptr);
    writePEM(folder / "key.pem", nullptr, identity.key.get());
    writePEM(folder / "stranger.pem", stranger.certificate.get(), nullptr);
    // A server of its own, because this one needs a certificate. The userstat option turns on the
    // per-user counters that logins reads.
    testing::MariaDBServer tls(
        {"--ssl-cert=" + (folder / "cert.pem").string(), "--ssl-key=" + (folder / "key.pem").string(), "--userstat=1"});
    // The app login's logins so far, as the server counts them.
    const auto logins = [&] {
        // Counting goes through the power login so that it does not raise the app login's own
        // number. Its mode is require, which accepts any certificate, so it also works in the
        // cases where the server's is not trusted.
        MySQLConfig power = config(MariaDBServer::kPowerUser, MariaDBServer::kPowerPassword);
        power.port = tls.port();
        power.sslmode = "require";
        auto session = MySQLSession::open(power, SQLDialect::mariadb);
        const std::string count =
            scalar(*session, "select total_connections from information_schema.user_statistics where user = 'app'");
        session->close();
        // The statistics have no row for a user who has not logged in yet, which counts as zero.
        return count == "no row" ? std::string("0") : count;
    };

    const std::string port = std::to_string(tls.port());
    // The failure's message; empty when the mode logs in.
    const struct Case {
        std::string label;
        std::string host;
        std::string sslmode;
        // Chooses the file to trust: the server's own self-signed certificate when true, the
        // stranger's when false.
        bool trusted;
        std::string failure;
    } cases[] = {
        {"verify-ca: a trusted chain that does not name the address", "127.0.0.1", "verify-ca", true, ""},
        {"verify-ca: a chain nobody trusts", "127.0.0.1", "verify-ca", false,
         "could not connect to 127.0.0.1:" + port + ": TLS/SSL error: self-signed certificate"},
        {"verify-full: the name the certificate holds", "localhost", "verify-full", true, ""},
        {"verify-full: an address the certificate does not name", "127.0.0.1", "verify-full", true,
         "could not connect to 127.0.0.1:" + port +
             ": TLS/SSL error: Validation of SSL server certificate failed: the server's certificate does not match "
             "host name \"127.0.0.1\""},
        {"verify-full: untrusted", "localhost", "verify-full", false,
         "could not connect to localhost:" + port + ": TLS/SSL error: self-signed certificate"},
        {"require: any certificate", "localhost", "require", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Must be in place before the session opens, and lasts for one pass of the loop, after
        // which the earlier environment is back.
        const TrustedCertificates trust(folder / (c.trusted ? "cert.pem" : "stranger.pem"), folder / "none");
        MySQLConfig cfg = config();
        cfg.host = c.host;
        cfg.port = tls.port();
        cfg.sslmode = c.sslmode;
        // Taken just before the attempt. Had a refused mode fallen back to a plain-text login, the
        // count in the handler below would be one higher.
        const std::string before = logins();
        try {
            auto session = MySQLSession::open(cfg, SQLDialect::mariadb);
            EXPECT_EQ(c.failure, "") << "logged in";
            // This server, over TLS, whatever the name.
            EXPECT_EQ(scalar(*session, "select @@port"), std::to_string(tls.port()));
            // Ssl_cipher is empty on a connection without TLS, so a value here shows that the
            // session is encrypted and not merely open.
            const std::string cipher = scalar(*session,
                                              "select variable_value from information_schema.session_status where "
                                              "variable_name = 'Ssl_cipher'");
            EXPECT_NE(cipher, "");
            EXPECT_NE(cipher, "no row");
            session->close();
        } catch (const DBError& error) {
            EXPECT_EQ(error.message, c.failure);
            // The client gives up during the TLS handshake, before the server could send an error
            // with a code.
            EXPECT_EQ(error.sqlstate, std::nullopt);
            EXPECT_EQ(logins(), before);
        }
    }
}

TEST_F(MySQLSessionTest, ReadsCellsOfEveryTypeFamilyAsText) {
    auto session = open();
    // One column for each type family, with signed, unsigned and fractional variants where the
    // text could differ.
    ok(*session,
       "create table cells (id int primary key, ti tinyint, tu tinyint unsigned, bi bigint unsigned, "
       "de decimal(10,3), fl float, db double, dt date, dtm datetime(3), dt0 datetime, ts timestamp null, "
       "tm time, yr year, ch char(3), vc varchar(10), tx text, vb varbinary(4), bl blob, bt bit(16), "
       "en enum('red','green'), st set('a','b'), js json, gm point)");
    // Values sit at the edges of their types where that matters: the largest bigint unsigned does
    // not fit a signed 64-bit number, and '-838:59:59' is the lowest time. The bit literal
    // b'100000000' is 2 to the 8th, so it must read as 256 and needs both bytes.
    ok(*session,
       "insert into cells values (1, -1, 255, 18446744073709551615, -12.5, 0.1, 1e16, '2024-03-07', "
       "'2024-01-02 03:04:05.120', '2024-01-02 03:04:05', null, '-838:59:59', 2155, 'ab', 'héllo', "
       "'long text', x'00ff', x'', b'100000000', 'green', 'a,b', '{\"k\": 1}', point(1, 2))");
    // One entry per column, in table order: the type name, then the text. decimal(10,3) pads -12.5
    // to "-12.500", and datetime(3) keeps the last zero of ".120". MariaDB stores json as long
    // text, so its type reads "text". The nullopt for the timestamp is a real null; the one for
    // geometry is not compared, because that cell is checked after the loop.
    const std::vector<std::pair<std::string, QueryResult::Cell>> expected = {
        {"int", "1"},
        {"tinyint", "-1"},
        {"tinyint unsigned", "255"},
        {"bigint unsigned", "18446744073709551615"},
        {"decimal", "-12.500"},
        {"float", "0.1"},
        {"double", "1e16"},
        {"date", "2024-03-07"},
        {"datetime", "2024-01-02 03:04:05.120"},
        {"datetime", "2024-01-02 03:04:05"},
        {"timestamp", std::nullopt},
        {"time", "-838:59:59"},
        {"year", "2155"},
        {"char", "ab"},
        {"varchar", "héllo"},
        {"text", "long text"},
        {"varbinary", "\\x00ff"},
        {"blob", "\\x"},
        {"bit", "256"},
        {"enum", "green"},
        {"set", "a,b"},
        {"text", "{\"k\": 1}"},
        {"geometry", std::nullopt},
    };
    // The text protocol (no parameters) and prepared statements (with one)
    // read the same values the same way; doubles are exact in both.
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "text");
        // The parameter is what selects the prepared path; the row is the same, as the table holds
        // only id 1.
        const Ran ran = prepared ? run(*session, "select * from cells where id = ?", QueryMode::readOnly(), {"1"})
                                 : run(*session, "select * from cells", QueryMode::readOnly());
        ASSERT_FALSE(ran.error) << ran.error->description();
        ASSERT_EQ(ran.rows.size(), 1u);
        ASSERT_EQ(ran.columns.size(), expected.size());
        // Stops one short of the end to leave out the geometry column.
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            SCOPED_TRACE(ran.columns[i].name);
            EXPECT_EQ(ran.columns[i].type, expected[i].first);
            // The same number spelled in two ways: 1e16 over the text protocol and 1e+16 from a
            // prepared statement.
            if (expected[i].first == "double" && prepared) EXPECT_EQ(ran.rows[0][i], "1e+16");
            else EXPECT_EQ(ran.rows[0][i], expected[i].second);
        }
        EXPECT_EQ(ran.columns.back().type, "geometry");
        ASSERT_TRUE(ran.rows[0].back());
        EXPECT_EQ(ran.rows[0].back()->rfind("\\x", 0), 0u);
        // The column leads back to its table through an id computed from the database and table
        // names alone.
        EXPECT_EQ(ran.columns[0].sourceTable, tableOID(MariaDBServer::kDatabase, "cells"));
        EXPECT_EQ(ran.stats->commandTag, "SELECT 1");
    }
}

TEST_F(MySQLSessionTest, KeepsReadOnlyRunsAndPreviewsFromWriting) {
    auto session = open();
    ok(*session, "create table notes (id int primary key, body varchar(20)) engine=InnoDB");
    // MyISAM has no transactions, so a rollback could not take back a row inserted by a preview.
    // That is why the preview on this table must fail with 25000.
    ok(*session, "create table loose (id int) engine=MyISAM");
    ok(*session, "insert into notes values (1, 'one')");

    struct Case {
        std::string label;
        std::string sql;
        QueryMode mode;
        std::optional<std::string> sqlstate;  // none: succeeds
        std::string tag;
        std::string rowsAfter;  // count(*) of notes afterwards
    };
    // The cases share one table and depend on their order. The count stays 1 until the apply adds
    // row 2, stays 2 when the delete of both rows fails its check against 1, and returns to 1 with
    // the autocommit delete.
    const std::vector<Case> cases = {
        {"read-only insert", "insert into notes values (2, 'two')", QueryMode::readOnly(), "25006", "", "1"},
        {"read-only ddl", "create table other (a int)", QueryMode::readOnly(), "0A000", "", "1"},
        {"preview insert rolls back", "insert into notes values (2, 'two')", kPreview, std::nullopt, "INSERT 0 1", "1"},
        {"preview ddl refused", "drop table notes", kPreview, "0A000", "", "1"},
        {"preview call refused", "call nothing()", kPreview, "0A000", "", "1"},
        {"preview of a non-transactional table", "insert into loose values (1)", kPreview, "25000", "", "1"},
        {"apply with the preview's count", "insert into notes values (2, 'two')", apply(1), std::nullopt, "INSERT 0 1",
         "2"},
        {"apply with another count", "delete from notes", apply(1), std::nullopt, "", "2"},
        {"update to the same value counts matched rows", "update notes set body = 'one' where id = 1", kPreview,
         std::nullopt, "UPDATE 1", "2"},
        {"autocommit writes", "delete from notes where id = 2", QueryMode::autocommit(), std::nullopt, "DELETE 1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Ran ran = run(*session, c.sql, c.mode);
        // Picked out by its label because it fails with RowCountChanged and not DBError: error is
        // empty here, and the branches below would take it for a success.
        if (c.label == "apply with another count") {
            EXPECT_EQ(ran.countChanged.has_value(), true);
        } else if (c.sqlstate) {
            ASSERT_TRUE(ran.error);
            EXPECT_EQ(ran.error->sqlstate, c.sqlstate) << ran.error->message;
            EXPECT_FALSE(ran.stats);
        } else {
            ASSERT_FALSE(ran.error) << ran.error->description();
            // The update sets body to the 'one' it already holds and must still report "UPDATE 1".
            // A count of changed rows, the usual MySQL answer, would give 0.
            EXPECT_EQ(ran.stats->commandTag, c.tag);
        }
        EXPECT_EQ(scalar(*session, "select count(*) from notes"), c.rowsAfter);
    }
    EXPECT_EQ(scalar(*session, "select count(*) from information_schema.tables where table_name = 'other'"), "0");
}

TEST_F(MySQLSessionTest, SavesGridRowsInOneTransaction) {
    auto session = open();
    ok(*session, "create table people (id int primary key, name varchar(20), photo varbinary(8))");
    ok(*session, "insert into people values (1, 'ann', null), (2, 'bob', null)");
    // Takes the id first, but fills params in the order of the placeholders: name, then id. With
    // expectOne, a statement that does not match exactly one row fails the whole save, and label
    // is how the message names that row.
    const auto update = [](std::string id, std::string name) {
        WriteStatement s;
        s.sql = "update people set name = ? where id = ?";
        s.params = {name, id};
        s.expectOne = true;
        s.label = id;
        return s;
    };
    WriteStatement photo;
    photo.sql = "update people set photo = ? where id = ?";
    photo.params = {"\\x00ff10", "1"};
    // Lists, from zero, the params whose text is a hex form of bytes. Without it the eight
    // characters of \x00ff10 would themselves fit the varbinary(8) column, and the read at the end
    // would show their codes instead of three bytes.
    photo.blobParams = std::vector<std::int64_t>{0};
    photo.expectOne = true;
    photo.label = "1";

    // A save whose second row is gone undoes the first.
    try {
        // The first update matches one row and the second none, so the failure comes when a change
        // has already been made in the open transaction.
        session->write({update("1", "anna"), update("9", "x")}, true, 5s, 5s);
        ADD_FAILURE() << "saved";
    } catch (const RowCountChanged& changed) {
        // The label of the missing row and the number of rows found, put through the same
        // function, give the expected text.
        EXPECT_EQ(changed.message, RowCountChanged::gridRow("9", 0).message);
    }
    EXPECT_EQ(scalar(*session, "select name from people where id = 1"), "ann");
    // A preview of a save leaves nothing; an unchanged value still matches one row.
    session->write({update("1", "ann"), update("2", "bobby")}, false, 5s, 5s);
    EXPECT_EQ(scalar(*session, "select name from people where id = 2"), "bob");
    // The third argument commits, where the preview above passed false.
    session->write({update("2", "bobby"), photo}, true, 5s, 5s);
    EXPECT_EQ(scalar(*session, "select name from people where id = 2"), "bobby");
    EXPECT_EQ(scalar(*session, "select photo from people where id = 1"), "\\x00ff10");
}

TEST_F(MySQLSessionTest, CancelsByKillAndByTimeLimit) {
    auto session = open();
    // Cancel while nothing runs does nothing.
    session->cancel();
    // The idle cancel must not stay pending and hit the statement that runs next.
    EXPECT_EQ(scalar(*session, "select 1"), "1");

    // The first hundred rows fill the server's network buffer and reach
    // the reader, then the statement sleeps: it is running when cancel()
    // comes.
    QueryEvents events = session->run("select seq, repeat('x', 1000), sleep(if(seq = 100, 60, 0)) from seq_1_to_200",
                                      {}, std::nullopt, 10, 120s, QueryMode::autocommit(), std::nullopt);
    bool sawRows = false;
    // An event without rows, such as the columns, may come first, so the loop waits for one that
    // has them; only then is the statement surely under way.
    while (!sawRows) {
        auto event = events.next();
        ASSERT_TRUE(event);
        sawRows = event->asRows() != nullptr;
    }
    session->cancel();
    // Reads the cancelled stream to its end, where the error is thrown. This has to happen before
    // the session is used again.
    const Ran cancelled = drain(std::move(events));
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->sqlstate, "57014");
    EXPECT_EQ(cancelled.error->message, "canceling statement due to user request");

    // The cross join makes 100000 times 100000, or ten billion, pairs, far more than can be added
    // up in 300 ms.
    const Ran timedOut = run(*session, "select sum(a.seq + b.seq) from seq_1_to_100000 a, seq_1_to_100000 b",
                             QueryMode::readOnly(), {}, std::nullopt, 300ms);
    ASSERT_TRUE(timedOut.error) << (timedOut.rows.empty() ? "no rows" : timedOut.rows[0][0].value_or("NULL"));
    EXPECT_EQ(timedOut.error->sqlstate, "57014");
    // Both ways of stopping give 57014; the message alone tells a user's cancel from the time
    // limit.
    EXPECT_EQ(timedOut.error->message, "canceling statement due to statement timeout");
    EXPECT_EQ(scalar(*session, "select 2"), "2");
}

TEST_F(MySQLSessionTest, StopsAtTheRowCap) {
    auto session = open();
    const Ran capped = run(*session, "select seq, seq * 2 from seq_1_to_1000000", QueryMode::readOnly(), {}, 1000);
    ASSERT_FALSE(capped.error) << capped.error->description();
    EXPECT_EQ(capped.rows.size(), 1000u);
    EXPECT_TRUE(capped.stats->truncated);
    // The tag counts the thousand rows handed over and not the million in the sequence; truncated
    // says that there were more.
    EXPECT_EQ(capped.stats->commandTag, "SELECT 1000");
    // The rows left unread must not get in the way of the next statement.
    EXPECT_EQ(scalar(*session, "select 3"), "3");
}

TEST_F(MySQLSessionTest, RefusesWhatTheBoxDoesNotRun) {
    auto session = open();
    ok(*session, "create table textlines (a varchar(100))");
    // The body holds semicolons, yet this counts as one statement and must not be refused like the
    // two selects below.
    ok(*session, "create procedure two() begin select 1 as a; select 2 as b; end");
    struct Case {
        std::string label;
        std::string sql;
        // An empty string accepts whatever code the failure has.
        std::optional<std::string> sqlstate;
        // Counts characters from 1. In "select 1; select 2" the second statement starts at 11,
        // after nine characters and a space; "select * from" has 13 characters, so an error at its
        // end is at 14. Cases without a value require that no position is reported.
        std::optional<std::int64_t> position;
    };
    const std::vector<Case> cases = {
        {"nothing to run", " ;; ", "42601", std::nullopt},
        {"two statements", "select 1; select 2", "42601", 11},
        {"misspelt keyword", "selct 1", "42601", 1},
        {"error at the end", "select * from", "42601", 14},
        {"load data local", "load data local infile '/etc/hostname' into table textlines", "", std::nullopt},
        {"unknown table", "select * from nowhere", "42P01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Ran ran = run(*session, c.sql);
        ASSERT_TRUE(ran.error);
        if (c.sqlstate && !c.sqlstate->empty()) {
            EXPECT_EQ(ran.error->sqlstate, c.sqlstate) << ran.error->message;
        }
        EXPECT_EQ(ran.error->position, c.position) << ran.error->message;
    }
    // The refused load must not have read a single line into the table.
    EXPECT_EQ(scalar(*session, "select count(*) from textlines"), "0");

    // A procedure's further result sets are read and dropped.
    const Ran called = run(*session, "call two()");
    ASSERT_FALSE(called.error) << called.error->description();
    // The procedure gives 1 as a and then 2 as b; only the first set reaches the caller.
    EXPECT_EQ(called.rows, (std::vector<QueryResult::Row>{{"1"}}));
    EXPECT_EQ(called.columns.at(0).name, "a");
    // Fails if anything of the second result set were still waiting on the connection.
    EXPECT_EQ(scalar(*session, "select 4"), "4");
}

TEST_F(MySQLSessionTest, SetsLimitsInTheServersOwnFamilyAndResetsAfter) {
    // Saved as MySQL, the server is MariaDB: its statements must still work.
    for (const SQLDialect dialect : {SQLDialect::mysql, SQLDialect::mariadb}) {
        SCOPED_TRACE(std::string(SQLDialect::rawValue(dialect.family)));
        auto session = open(dialect);
        const Ran limits =
            run(*session, "select @@max_statement_time, @@tx_read_only", QueryMode::readOnly(), {}, {}, 2500ms);
        ASSERT_FALSE(limits.error) << limits.error->description();
        // MariaDB holds this limit in seconds, so 2500 ms reads as 2.5; MySQL's own variable has
        // another name and counts milliseconds. The 1 shows that the transaction is read-only.
        EXPECT_EQ(limits.rows, (std::vector<QueryResult::Row>{{"2.500000", "1"}}));
        // A user variable set in a run does not outlive it.
        ok(*session, "set @kept = 5");
        EXPECT_EQ(scalar(*session, "select @kept"), "NULL");
        EXPECT_EQ(scalar(*session, "select @@tx_read_only"), "1");
        // An autocommit run right after read-only ones: the setting must have gone back, or the
        // session could no longer write.
        EXPECT_EQ(drain(session->run("select @@tx_read_only", {}, {}, 1, 5s, QueryMode::autocommit(), {})).rows,
                  (std::vector<QueryResult::Row>{{"0"}}));
    }
}

// The statement limit reaches the server as seconds with a fraction, long
// limits too, whose shortest text would be an exponent ("1e+05").
TEST_F(MySQLSessionTest, StatementLimitsOfAnySizeReachTheServer) {
    // Each limit is paired with the text the server shows for it: 1500 ms is "1.500000", and
    // 100000 s is "100000.000000", with no exponent.
    const struct {
        std::chrono::milliseconds limit;
        const char* seen;
    } cases[] = {
        {1500ms, "1.500000"},
        {100000s, "100000.000000"},
        {1000000s, "1000000.000000"},
    };
    auto session = open(SQLDialect::mariadb);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen);
        // The limit has to arrive in both modes, inside a read-only transaction and without one.
        for (const QueryMode& mode : {QueryMode::readOnly(), QueryMode::autocommit()}) {
            const Ran ran = run(*session, "select @@max_statement_time", mode, {}, {}, c.limit);
            ASSERT_FALSE(ran.error) << ran.error->description();
            EXPECT_EQ(ran.rows, (std::vector<QueryResult::Row>{{c.seen}}));
        }
    }
}

TEST_F(MySQLSessionTest, ReadsSchemaAndServerRights) {
    auto session = open();
    // The primary key lists b before a, against the column order, so a reader that sorts by column
    // gives the wrong key. The rating column's character set and collation must not turn up in its
    // type.
    ok(*session,
       "create table parents (a int, b int, name varchar(30) default 'x', rating enum('G','PG') "
       "character set utf8mb4 collate utf8mb4_bin, primary key (b, a), key by_name (name(10)))");
    ok(*session,
       "create table kids (id int primary key, pa int, pb int, "
       "constraint fk_parent foreign key (pb, pa) references parents (b, a))");
    ok(*session, "create view grown as select id from kids");
    const MySQLDriver driver(SQLDialect::Family::Mariadb);
    const DBSchema schema = driver.schema().read(*session);
    EXPECT_EQ(schema.kind, DBKind::mariadb());
    const DBTable* parents = schema.table(MariaDBServer::kDatabase, "parents");
    const DBTable* kids = schema.table(MariaDBServer::kDatabase, "kids");
    const DBTable* grown = schema.table(MariaDBServer::kDatabase, "grown");
    // The pointers are null for a table that was not found, and the lines below go through them.
    ASSERT_TRUE(parents && kids && grown);
    EXPECT_EQ(parents->primaryKey, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(parents->indexes.at(0).definition, "PRIMARY KEY (`b`, `a`)");
    // The key covers only the first ten characters of name. The definition marks that it is not a
    // plain index on the whole column.
    EXPECT_EQ(parents->indexes.at(1).definition, "KEY `by_name` (`name`) WHERE … (a prefix or an expression)");
    // The default is kept as SQL text, quotes included.
    EXPECT_EQ(parents->columns.at(2).defaultValue, "'x'");
    EXPECT_EQ(parents->columns.at(3).type, "enum('G','PG')");
    ASSERT_EQ(kids->foreignKeys.size(), 1u);
    EXPECT_EQ(kids->foreignKeys[0].columns, (std::vector<std::string>{"pb", "pa"}));
    // Pairs up with the columns above by position: pb refers to b and pa to a.
    EXPECT_EQ(kids->foreignKeys[0].referencedColumns, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(grown->kind, DBTable::Kind::View);
    EXPECT_FALSE(grown->estimatedRows);

    // A result column finds its schema column.
    const Ran ran = run(*session, "select name as label from parents", QueryMode::readOnly());
    // The alias "label" plays no part: table id and column number identify the source, here the
    // third column of parents.
    EXPECT_EQ(ran.columns.at(0).sourceTable, parents->oid);
    EXPECT_EQ(ran.columns.at(0).sourceColumn, parents->columns.at(2).number);

    EXPECT_TRUE(driver.schema().serverAccess(*session).empty());
    auto reader =
        MySQLSession::open(config(MariaDBServer::kReaderUser, MariaDBServer::kReaderPassword), SQLDialect::mariadb);
    EXPECT_TRUE(driver.schema().serverAccess(*reader).empty());
    auto power =
        MySQLSession::open(config(MariaDBServer::kPowerUser, MariaDBServer::kPowerPassword), SQLDialect::mariadb);
    const std::vector<std::string> rights = driver.schema().serverAccess(*power);
    // Stops here if the list is short, as the checks below read its first two entries.
    ASSERT_GE(rights.size(), 3u);
    EXPECT_EQ(rights.front(), "SUPER");
    EXPECT_EQ(rights[1], "FILE");
    EXPECT_EQ(rights.back(), "GRANT OPTION");
    // The power login could read the server's files even in a read-only
    // transaction; the guard refuses that for it and not for the others.
    const std::string sql = "select load_file('/etc/hostname')";
    // With an empty list of rights the same statement passes, so the refusal depends on the login
    // and not on the text alone.
    EXPECT_FALSE(driver.schema().refusal(sql, {}));
    const auto refusal = driver.schema().refusal(sql, rights);
    ASSERT_TRUE(refusal);
    // Only the beginning is compared, because the message goes on with the rest of the login's
    // rights.
    EXPECT_EQ(refusal->rfind("refused: LOAD_FILE reads a file on the db server, and this connection's login has SUPER, "
                             "FILE, ",
                             0),
              0u);
    for (const char* refused :
         {"select 1 into outfile '/tmp/x'", "set global max_connections = 10", "kill 1", "shutdown"}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(driver.schema().refusal(refused, rights));
    }
}

// A compound statement runs statements of its own: read-only runs and
// previews refuse it however it is written, and nothing in it runs.
TEST_F(MySQLSessionTest, ReadOnlyRunsAndPreviewsRefuseCompoundStatements) {
    auto session = open();
    ok(*session, "create table seeded (v varchar(20)) engine=InnoDB");
    ok(*session, "insert into seeded values ('seed')");
    // The COMMIT is the point of these bodies: run inside a read-only run or a preview, it would
    // end the surrounding transaction and make the change permanent before any rollback.
    const std::string del = "DELETE FROM seeded WHERE v = 'seed'; COMMIT";
    const std::string ins = "INSERT INTO seeded VALUES ('new'); COMMIT";
    const std::string upd = "UPDATE seeded SET v = 'changed'; COMMIT";
    // Needs no COMMIT, since DDL commits by itself in MariaDB.
    const std::string ddl = "CREATE TABLE made (a int)";
    // The spellings vary what stands before the first keyword: stray semicolons, comments, odd
    // white space, labels, mixed case. A comment that starts with an exclamation mark and a
    // version is code to the server, so its content has to be looked at too.
    const std::vector<std::string> cases = {
        "IF 1 THEN " + del + "; END IF",
        ";IF 1 THEN " + ins + "; END IF",
        "; ;if 1 then " + upd + "; end if",
        "/* c */ If 1 tHeN " + ddl + "; eNd iF",
        "-- c\nIF 1 THEN " + del + "; END IF",
        "# c\nIF 1 THEN " + ins + "; END IF",
        "/*!100000 IF 1 THEN " + upd + "; END IF */",
        "/*M!100000 IF 1 THEN " + ddl + "; END IF */",
        "\t\r\n\v\f IF 1 THEN " + del + "; END IF",
        "\u00a0IF 1 THEN " + del + "; END IF",
        "CASE WHEN 1 THEN " + ins + "; END CASE",
        "CASE 1 WHEN 1 THEN " + upd + "; END CASE",
        "WHILE (SELECT count(*) FROM seeded WHERE v = 'seed') > 0 DO " + del + "; END WHILE",
        "REPEAT " + ins + "; UNTIL 1 END REPEAT",
        "l: LOOP " + upd + "; LEAVE l; END LOOP l",
        "FOR i IN 1..1 DO " + ddl + "; END FOR",
        "BEGIN NOT ATOMIC " + del + "; END",
        "begin not atomic begin not atomic " + ins + "; end; end",
        "lbl: BEGIN NOT ATOMIC " + upd + "; END lbl",
        "`lbl`: BEGIN NOT ATOMIC " + ddl + "; END `lbl`",
        "IF 1 THEN IF 1 THEN " + del + "; END IF; END IF",
        "IF 0 THEN SELECT 1; ELSEIF 0 THEN SELECT 2; ELSE " + ins + "; END IF",
        "IF 1 THEN SELECT 1; SELECT 2; DO 3; " + upd + "; END IF",
    };
    for (const std::string& sql : cases) {
        for (const QueryMode& mode : {QueryMode::readOnly(), kPreview}) {
            SCOPED_TRACE(sql + (mode.isReadOnly() ? " (read-only)" : " (preview)"));
            const Ran ran = run(*session, sql, mode);
            ASSERT_TRUE(ran.error);
            // The one written with a no-break space is the server's syntax
            // error: to it, that is part of a name.
            if (sql.rfind("\u00a0", 0) != 0) {
                EXPECT_EQ(ran.error->sqlstate, "0A000") << ran.error->message;
            }
            EXPECT_FALSE(ran.stats);
            // One value covers three kinds of damage: a delete would leave no 'seed', an insert
            // would add 'new', an update would give 'changed'.
            EXPECT_EQ(scalar(*session, "select group_concat(v) from seeded"), "seed");
            EXPECT_EQ(scalar(*session, "select count(*) from information_schema.tables where table_name = 'made'"),
                      "0");
        }
    }
    // On a direct connection the server's own answer stands.
    ok(*session, "IF 1 THEN " + ins + "; END IF");
    // The seed and the row that the statement just inserted, so the same text does run in
    // autocommit mode.
    EXPECT_EQ(scalar(*session, "select count(*) from seeded"), "2");

    // A login with high rights cannot reach the server through one either.
    auto power =
        MySQLSession::open(config(MariaDBServer::kPowerUser, MariaDBServer::kPowerPassword), SQLDialect::mariadb);
    // Read first, as the checks after the loop compare against these and not against fixed
    // numbers.
    const std::string connections = scalar(*power, "select @@global.max_connections");
    const std::string generalLog = scalar(*power, "select @@global.general_log");
    for (const std::string& sql : {std::string("IF 1 THEN SET GLOBAL max_connections = 17; END IF"),
                                   std::string("/*!100000 IF 1 THEN SET GLOBAL general_log = ON; END IF */"),
                                   "IF 1 THEN KILL " + std::to_string(session->threadID()) + "; END IF"}) {
        SCOPED_TRACE(sql);
        const Ran ran = run(*power, sql, QueryMode::readOnly());
        ASSERT_TRUE(ran.error);
        EXPECT_EQ(ran.error->sqlstate, "0A000") << ran.error->message;
        // The schema's check refuses the statement too, from its text and the rights, without a
        // session.
        EXPECT_TRUE(MySQLDriver(SQLDialect::Family::Mariadb).schema().refusal(sql, {"SUPER"}));
    }
    EXPECT_EQ(scalar(*power, "select @@global.max_connections"), connections);
    EXPECT_EQ(scalar(*power, "select @@global.general_log"), generalLog);
    // The KILL above named this session's thread, so an answer here shows that it did not run.
    EXPECT_EQ(scalar(*session, "select 'still here'"), "still here");
}

// User-level locks belong to the connection: a read-only run frees the ones
// its statement took, so the pooled session holds none afterwards.
TEST_F(MySQLSessionTest, ReadOnlyRunLeavesNoUserLock) {
    auto session = open();
    // The locks are looked at from a second connection. A read on the first would be a read-only
    // run of its own and could free them before they were seen.
    auto other = open();
    const struct {
        const char* sql;
        bool fails;
    } cases[] = {
        {"select get_lock('tolvan_x', 0)", false},
        {"select get_lock('tolvan_y', 0), get_lock('tolvan_z', 0)", false},
        {"select get_lock('tolvan_w', 0), (select 1 union select 2)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Ran ran = run(*session, c.sql, QueryMode::readOnly());
        EXPECT_EQ(ran.error.has_value(), c.fails);
        // is_free_lock gives 1 for a name nobody holds, so four free names add up to 4, and one
        // lock left over would make it 3.
        EXPECT_EQ(scalar(*other,
                         "select is_free_lock('tolvan_x') + is_free_lock('tolvan_y') + "
                         "is_free_lock('tolvan_z') + is_free_lock('tolvan_w')"),
                  "4");
    }
}

}  // namespace

// A read-only run is one transaction of the box's own, rolled back at its
// end: no statement of the run may end it, open another or use savepoints.
TEST_F(MySQLSessionTest, ReadOnlyRunRefusesTransactionControl) {
    auto session = open();
    ok(*session, "create table ledger (id int primary key) engine=InnoDB");
    // The common end of several messages; SAVEPOINT and START TRANSACTION have wordings of their
    // own.
    const std::string committing = " is not run (mysql would commit it outside the read-only transaction)";
    struct Case {
        std::string sql;
        std::string sqlstate;
        std::string message;  // empty: the server's own
    };
    // The keyword is found behind a comment and in any case, and is named in capitals in the
    // message. A lone "end" is left to the server, whose syntax error gives 42601, so only its
    // code is compared.
    const std::vector<Case> cases = {
        {"commit", "0A000", "the connection is read-only: COMMIT" + committing},
        {"rollback", "0A000", "the connection is read-only: ROLLBACK" + committing},
        {"savepoint x", "0A000",
         "the connection is read-only: SAVEPOINT is not run (a read-only run is its own transaction)"},
        {"/* c */ SavePoint `x`", "0A000",
         "the connection is read-only: SAVEPOINT is not run (a read-only run is its own transaction)"},
        {"release savepoint x", "0A000", "the connection is read-only: RELEASE" + committing},
        {"rollback to savepoint x", "0A000", "the connection is read-only: ROLLBACK" + committing},
        {"begin", "0A000", "the connection is read-only: BEGIN" + committing},
        {"start transaction", "0A000",
         "the connection is read-only: START TRANSACTION is not run (mysql would commit the read-only transaction)"},
        {"start transaction read write", "0A000",
         "the connection is read-only: START TRANSACTION is not run (mysql would commit the read-only transaction)"},
        {"end", "42601", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Ran ran = run(*session, c.sql, QueryMode::readOnly());
        ASSERT_TRUE(ran.error);
        EXPECT_EQ(ran.error->sqlstate, c.sqlstate) << ran.error->message;
        if (!c.message.empty()) {
            EXPECT_EQ(ran.error->message, c.message);
        }
        // No statistics: the statement did not finish as a run.
        EXPECT_FALSE(ran.stats);
        // The session is whole afterwards, and still refuses writes.
        EXPECT_EQ(scalar(*session, "select count(*) from ledger"), "0");
    }
    // An ordinary write is refused with 25006, a different code from the 0A000 of the transaction
    // statements above.
    EXPECT_EQ(run(*session, "insert into ledger values (1)", QueryMode::readOnly()).error->sqlstate, "25006");
    // Outside a read-only run the server's answers stand.
    const Ran savepoint = run(*session, "savepoint x");
    ASSERT_FALSE(savepoint.error) << savepoint.error->description();
    // Shows that the refusal belongs to read-only runs and not to the statement itself.
    EXPECT_EQ(savepoint.stats->commandTag, "SAVEPOINT");
    // A read-only run must still start and finish normally after the savepoint.
    EXPECT_EQ(scalar(*session, "select count(*) from ledger"), "0");
}

}  // namespace tolvan
