#include "TolvanCore/db/ConnectionImport.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Password = std::optional<std::string>;

ImportedConnection server(DBKind kind, std::string name, std::string host, std::int64_t port, std::string database,
                          std::string user, std::string sslmode = "prefer", Password password = std::nullopt,
                          std::string id = "") {
    DBConnection c;
    c.id = id.empty() ? name : id;
    c.name = std::move(name);
    c.kind = kind;
    c.host = std::move(host);
    c.port = port;
    c.database = std::move(database);
    c.user = std::move(user);
    c.sslmode = std::move(sslmode);
    return {c, std::move(password)};
}

ImportedConnection sqlite(std::string name, std::string path, std::string id = "") {
    DBConnection c;
    c.id = id.empty() ? name : id;
    c.name = std::move(name);
    c.kind = DBKind::sqlite();
    c.host = "";
    c.port = 0;
    c.database = std::move(path);
    c.user = "";
    return {c, std::nullopt};
}

struct Case {
    const char* what;
    std::string text;
    std::optional<ImportedConnection> found;  // none: nothing found
    std::optional<std::string> base = std::nullopt;
};

void check(const Case& c, const std::optional<std::string>& id = std::nullopt) {
    SCOPED_TRACE(c.what);
    if (!c.found) {
        EXPECT_THROW(ConnectionImport::find(c.text, id, c.base), ConnectionImport::Error);
        return;
    }
    try {
        EXPECT_EQ(ConnectionImport::find(c.text, id, c.base), *c.found);
    } catch (const ConnectionImport::Error&) {
        ADD_FAILURE() << "nothing found";
    }
}

TEST(ConnectionImport, ReadsServerUrls) {
    const Case cases[] = {
        {"postgres with port and tls", "postgres://app@10.0.0.5:6432/shop?sslmode=verify_full",
         server(DBKind::postgres(), "shop", "10.0.0.5", 6432, "shop", "app", "verify-full")},
        {"password percent-decoded", "postgres://app:p%40ss%3Aw%2F@10.0.0.5:6432/shop",
         server(DBKind::postgres(), "shop", "10.0.0.5", 6432, "shop", "app", "prefer", "p@ss:w/")},
        {"user percent-decoded", "postgresql://me%40corp:@db.example.com/Sales%20DB",
         server(DBKind::postgres(), "Sales DB", "db.example.com", 5432, "Sales DB", "me@corp", "prefer", "",
                "sales-db")},
        {"mysql without port or database", "mysql://root@localhost/",
         server(DBKind::mysql(), "localhost", "localhost", 3306, "", "root")},
        {"mysql without path", "mysql2://h", server(DBKind::mysql(), "h", "h", 3306, "", "")},
        {"mysqli", "mysqli://u:pw@h:3307/app", server(DBKind::mysql(), "app", "h", 3307, "app", "u", "prefer", "pw")},
        {"mariadb ssl item", "mariadb://h/db?ssl=true",
         server(DBKind::mariadb(), "db", "h", 3306, "db", "", "require")},
        {"pgsql scheme in capitals", "PGSQL://h/db", server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"tls value not a mode", "postgres://h/db?sslmode=maybe",
         server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"tls item name is case-sensitive", "postgres://h/db?SSLMODE=require",
         server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"first tls item decides", "postgres://h/db?ssl=maybe&sslmode=require",
         server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"other items ignored", "postgres://h/db?application_name=x&ssl-mode=REQUIRED&connect_timeout=3",
         server(DBKind::postgres(), "db", "h", 5432, "db", "", "require")},
        {"tls item without value", "postgres://h/db?sslmode", server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"leading slashes dropped", "postgres://h//shop", server(DBKind::postgres(), "shop", "h", 5432, "shop", "")},
        {"nested path kept", "postgres://h/a/b",
         server(DBKind::postgres(), "a/b", "h", 5432, "a/b", "", "prefer", std::nullopt, "a-b")},
        {"ipv6 literal", "postgres://[::1]:5433/db", server(DBKind::postgres(), "db", "::1", 5433, "db", "")},
        {"surrounding blank lines", "\n  postgres://h/db \r\n", server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"no host", "postgres:///shop", std::nullopt},
        {"no authority", "postgres:shop", std::nullopt},
        {"port not a number", "postgres://h:abc/db", std::nullopt},
        {"port too large", "postgres://h:70000/db", std::nullopt},
        {"bad escape", "postgres://h/d%ZZ", std::nullopt},
        {"blank inside", "postgres://h/my db", std::nullopt},
        {"two at signs", "mysql://a@b@c/db", std::nullopt},
    };
    for (const Case& c : cases) check(c);
}

TEST(ConnectionImport, ReadsSQLiteUrls) {
    const Case cases[] = {
        {"four slashes and a query", "sqlite:////var/db/app.sqlite?mode=ro", sqlite("app", "/var/db/app.sqlite")},
        {"three slashes", "sqlite:///data/app.db", sqlite("app", "/data/app.db")},
        {"two slashes stay relative", "sqlite://data/app.db", sqlite("app", "data/app.db")},
        {"relative against the base", "sqlite://data/app.db", sqlite("app", "/work/site/data/app.db"), "/work/site"},
        {"parent against the base", "sqlite:../app.db", sqlite("app", "/work/app.db"), "/work/site"},
        {"absolute ignores the base", "sqlite:///data/app.db", sqlite("app", "/data/app.db"), "/work/site"},
        {"file scheme", "file:app.db", sqlite("app", "app.db")},
        {"sqlite3 scheme decoded", "sqlite3:///x/My%20File.db", sqlite("My File", "/x/My File.db", "my-file")},
        {"broken escape kept", "sqlite:///x/100%.db", sqlite("100%", "/x/100%.db", "100")},
        {"no extension", "sqlite:///x/data", sqlite("data", "/x/data")},
        {"memory", "sqlite::memory:", std::nullopt},
        {"empty path", "sqlite:", std::nullopt},
        {"only slashes removed", "sqlite://", std::nullopt},
        {"only a query", "sqlite:?mode=ro", std::nullopt},
    };
    for (const Case& c : cases) check(c);
}

TEST(ConnectionImport, ReadsEnvironmentFiles) {
    const Case cases[] = {
        {"url key on one line", "DATABASE_URL=postgres://h/db", server(DBKind::postgres(), "db", "h", 5432, "db", "")},
        {"laravel",
         "APP_NAME=Shop\n"
         "DB_CONNECTION=pgsql\n"
         "DB_HOST=127.0.0.1\n"
         "DB_PORT=5433\n"
         "DB_DATABASE=laravel\n"
         "DB_USERNAME=sail\n"
         "DB_PASSWORD=\"se cr=et\"\n",
         server(DBKind::postgres(), "laravel", "127.0.0.1", 5433, "laravel", "sail", "prefer", "se cr=et")},
        {"crlf, comments and export",
         "# local database\r\nexport DB_DATABASE='app'\r\n\r\n  DB_USER = me  \r\nDB_SSLMODE=VERIFY_IDENTITY\r\n",
         server(DBKind::postgres(), "app", "localhost", 5432, "app", "me", "verify-full")},
        {"sqlite engine without a file", "DB_CONNECTION=sqlite\nDB_HOST=ignored",
         sqlite("database", "database/database.sqlite")},
        {"sqlite engine against the base", "DB_CONNECTION=sqlite",
         sqlite("database", "/work/site/database/database.sqlite"), "/work/site"},
        {"sqlite engine with a file", "DB_ENGINE=django.db.backends.sqlite3\nDB_NAME=/srv/app.db",
         sqlite("app", "/srv/app.db")},
        {"mysql marker", "MYSQL_DATABASE=shop", server(DBKind::mysql(), "shop", "localhost", 3306, "shop", "")},
        {"mariadb marker wins", "MYSQL_DATABASE=shop\nMARIADB_USER=x",
         server(DBKind::mariadb(), "shop", "localhost", 3306, "shop", "x")},
        {"engine wins over markers", "DB_ENGINE=django.db.backends.postgresql\nMYSQL_DATABASE=shop",
         server(DBKind::postgres(), "shop", "localhost", 5432, "shop", "")},
        {"unknown engine falls to markers", "DB_CONNECTION=redis\nMARIADB_DATABASE=m",
         server(DBKind::mariadb(), "m", "localhost", 3306, "m", "")},
        {"port not a number", "DB_CONNECTION=mysql\nDB_DATABASE=d\nDB_PORT=abc",
         server(DBKind::mysql(), "d", "localhost", 3306, "d", "")},
        {"port in hexadecimal", "DB_DATABASE=d\nDB_PORT=0x1538",
         server(DBKind::postgres(), "d", "localhost", 5432, "d", "")},
        {"empty host falls through", "DB_DATABASE=d\nDB_HOST=\nPGHOST=pg.local\nPGPASSWORD=pw",
         server(DBKind::postgres(), "d", "pg.local", 5432, "d", "", "prefer", "pw")},
        {"tls mode not accepted", "POSTGRES_DB=d\nPGSSLMODE=required-ish",
         server(DBKind::postgres(), "d", "localhost", 5432, "d", "")},
        {"tls mode trimmed first", "POSTGRES_DB=d\nPGSSLMODE= require ",
         server(DBKind::postgres(), "d", "localhost", 5432, "d", "", "require")},
        {"url key of another engine ignored", "DATABASE_URL=redis://cache:6379\nPOSTGRES_DB=d\nPOSTGRES_USER=u",
         server(DBKind::postgres(), "d", "localhost", 5432, "d", "u")},
        {"broken url key fails", "DATABASE_URL=postgres:///x\nDB_DATABASE=d", std::nullopt},
        {"two urls", "postgres://h/a\npostgres://h/b", std::nullopt},
        {"no database key", "DB_HOST=h\nDB_USER=u", std::nullopt},
        {"unknown scheme on one line", "redis://h:6379/0", std::nullopt},
        {"prose", "hello world", std::nullopt},
        {"empty", "", std::nullopt},
        {"only equals signs", "===\n=", std::nullopt},
    };
    for (const Case& c : cases) check(c);
}

TEST(ConnectionImport, UsesAGivenIdUnchanged) {
    check({"url", "postgres://h/Shop",
           server(DBKind::postgres(), "Shop", "h", 5432, "Shop", "", "prefer", std::nullopt, "Given ID")},
          "Given ID");
    check({"sqlite", "sqlite:///a.db", sqlite("a", "/a.db", "wt-1")}, "wt-1");
    check({"env", "DB_DATABASE=x",
           server(DBKind::postgres(), "x", "localhost", 5432, "x", "", "prefer", std::nullopt, "wt-2")},
          "wt-2");
}

TEST(ConnectionImport, ParsesEnvironmentLines) {
    const auto env = ConnectionImport::parseEnv(
        "A==B\n"
        "=C\n"
        "  export   D=1\n"
        "export E = 'two words' \n"
        "#F=hidden\n"
        "G\n"
        "H=\"quoted\" # note\n"
        "I='mixed\"\n"
        "J=\"\"\n"
        "K=\"\n"
        "L=x\n"
        "L=y\n"
        "\tM\t=\tz\t\n"
        "===\n"
        "N=a=b=c\u2028O=next line\n");
    const ConnectionImport::Env expected = {
        {"A", "=B"},       {"C", ""},          {"D", "1"},  {"E", "two words"}, {"H", "\"quoted\" # note"},
        {"I", "'mixed\""}, {"J", ""},          {"K", "\""}, {"L", "y"},         {"M", "z"},
        {"N", "a=b=c"},    {"O", "next line"},
    };
    EXPECT_EQ(env, expected);
}

TEST(ConnectionImport, MergesEnvironmentFilesLastStrongest) {
    const std::vector<std::string> files = {"DB_DATABASE=first\nDB_USER=u", "DB_DATABASE=second"};
    EXPECT_EQ(ConnectionImport::find(files), server(DBKind::postgres(), "second", "localhost", 5432, "second", "u"));
    EXPECT_EQ(ConnectionImport::find(std::vector<std::string>{"  mysql://h/db  "}),
              server(DBKind::mysql(), "db", "h", 3306, "db", ""));
    // Several files are never read as URLs, only as keys.
    EXPECT_THROW(ConnectionImport::find(std::vector<std::string>{"mysql://h/db", ""}), ConnectionImport::Error);
    EXPECT_THROW(ConnectionImport::find(std::vector<std::string>{}), ConnectionImport::Error);
}

TEST(ConnectionImport, KindsOfSchemesAndEngines) {
    EXPECT_EQ(ConnectionImport::kindOfScheme("Postgresql://x"), DBKind::postgres());
    EXPECT_EQ(ConnectionImport::kindOfScheme("file:x"), DBKind::sqlite());
    EXPECT_EQ(ConnectionImport::kindOfScheme("DATABASE_URL=postgres://x"), std::nullopt);
    EXPECT_EQ(ConnectionImport::kindOfScheme("postgres"), std::nullopt);
    EXPECT_EQ(ConnectionImport::kindOfEngine("MariaDB"), DBKind::mariadb());
    EXPECT_EQ(ConnectionImport::kindOfEngine("mysql-mariadb"), DBKind::mariadb());
    EXPECT_EQ(ConnectionImport::kindOfEngine("pdo_pgsql"), DBKind::postgres());
    EXPECT_EQ(ConnectionImport::kindOfEngine("oracle"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
