/*
 * Checks the rules and wording of a connection form through static functions of one class, mostly
 * as tables whose rows pair an input with the expected result. Two fixtures start from
 * newConnection() and fill in a server or a SQLite file; rows then change the one field they are
 * about. The port and the password go in as raw typed text, because turning them into stored
 * values is part of what is tested. A false ownBox stands for a connection kept on another
 * computer, where SQLite files follow stricter rules.
 */
#include "TolvanUI/models/connections/ConnectionSheetTexts.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {
namespace {

using Texts = ConnectionSheetTexts;

// Sets the database and user but no name or id, so where a later test expects the name and id
// "shop", both were derived from the database "shop".
DBConnection textsServer(DBKind kind = DBKind::postgres()) {
    DBConnection c = Texts::newConnection();
    c.kind = kind;
    c.database = "shop";
    c.user = "app";
    return c;
}

// For SQLite the database field holds the file path; there is no server or user to set.
DBConnection textsSQLite(const std::string& path) {
    DBConnection c = Texts::newConnection();
    c.kind = DBKind::sqlite();
    c.database = path;
    return c;
}

TEST(ConnectionSheetTexts, DecidesWhatMayBeTestedOrSaved) {
    // Passed both as the connection and as the one being edited, which makes the "keeps a stored
    // file" row an edit with an unchanged path.
    const DBConnection storedFile = textsSQLite("/home/you/a.sqlite");
    const struct Case {
        const char* name;
        DBConnection connection;
        // Holds the stored connection during an edit, and nullopt while a new one is being made.
        std::optional<DBConnection> editing;
        bool ownBox;
        const char* port;
        bool can;
    } cases[] = {
        {"a complete server", textsServer(), std::nullopt, true, "5432", true},
        {"no database",
         [] {
             // For a server the database and the user are both required, so this row and the next
             // each empty one of them.
             auto c = textsServer();
             c.database.clear();
             return c;
         }(),
         std::nullopt, true, "5432", false},
        {"no user",
         [] {
             auto c = textsServer();
             c.user.clear();
             return c;
         }(),
         std::nullopt, true, "5432", false},
        {"host is not looked at",
         [] {
             // Host and port are both empty here and saving is still allowed: an empty port means
             // the default, and the host does not enter the decision.
             auto c = textsServer();
             c.host.clear();
             return c;
         }(),
         std::nullopt, true, "", true},
        {"an unknown kind", textsServer(DBKind::unknown("oracle")), std::nullopt, true, "5432", false},
        {"lowest port", textsServer(), std::nullopt, true, "1", true},
        {"highest port", textsServer(DBKind::mysql()), std::nullopt, true, "65535", true},
        {"port zero", textsServer(), std::nullopt, true, "0", false},
        {"negative port", textsServer(), std::nullopt, true, "-1", false},
        {"port above the range", textsServer(DBKind::mariadb()), std::nullopt, true, "65536", false},
        {"a port that is no number uses the default", textsServer(), std::nullopt, true, "abc", true},
        {"sqlite with an absolute path", textsSQLite("/home/you/a.sqlite"), std::nullopt, true, "", true},
        {"sqlite with a relative path", textsSQLite("db/a.sqlite"), std::nullopt, true, "", false},
        {"sqlite ignores the port", textsSQLite("/a.sqlite"), std::nullopt, true, "-5", true},
        {"another box keeps a stored file", storedFile, storedFile, false, "", true},
        {"another box cannot repoint a file", textsSQLite("/home/you/b.sqlite"), storedFile, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text that is a number must lie in 1 to 65535, so "0", "-1" and "65536" are refused. Text
        // that is no number, such as "abc", counts like an empty field and passes. SQLite rows
        // skip this check, which is why "-5" is accepted there, but they need an absolute path. On
        // another box the path must also equal the stored one: a.sqlite stays valid, b.sqlite does
        // not.
        EXPECT_EQ(Texts::canSave(c.connection, c.editing, c.ownBox, QString::fromUtf8(c.port)), c.can);
    }
}

// Follows the typed text into the request. A port that cannot be parsed becomes the default of the
// kind, 5432 for Postgres and 3306 for MySQL and MariaDB.
TEST(ConnectionSheetTexts, BuildsTheRecordSaveAndTestSend) {
    const struct Case {
        const char* name;
        DBConnection connection;
        const char* port;
        const char* password;
        // Signed and 64 bits wide. "99999999999999999999" does not fit, so it counts as no number
        // and 5432 is saved, whereas "65536" in the test above is a number and is refused.
        std::int64_t savedPort;
        const char* savedName;
        const char* savedId;
        // An empty password field has to arrive as nullopt, which does not compare equal to an
        // empty string. A typed password keeps its spaces: " pw " stays " pw ".
        std::optional<std::string> savedPassword;
    } cases[] = {
        {"letters save the default", textsServer(), "abc", "", 5432, "shop", "shop", std::nullopt},
        {"empty saves the default", textsServer(DBKind::mysql()), "", "", 3306, "shop", "shop", std::nullopt},
        {"a leading space saves the default", textsServer(DBKind::mariadb()), " 5433", "", 3306, "shop", "shop",
         std::nullopt},
        {"a plus sign", textsServer(), "+5433", "", 5433, "shop", "shop", std::nullopt},
        {"too large for 64 bits", textsServer(), "99999999999999999999", "", 5432, "shop", "shop", std::nullopt},
        {"a password is sent as typed", textsServer(), "5432", " pw ", 5432, "shop", "shop", " pw "},
        {"a typed name gives the id",
         [] {
             // The id is the name in lower case with a hyphen for the space: "Shop Live" becomes
             // "shop-live".
             auto c = textsServer();
             c.name = "Shop Live";
             return c;
         }(),
         "5432", "", 5432, "Shop Live", "shop-live", std::nullopt},
        {"a name without letters gives an empty id",
         [] {
             // Nothing in "!!!" can be used for an id, so the id comes out empty while the name is
             // kept as typed.
             auto c = textsServer();
             c.name = "!!!";
             return c;
         }(),
         "5432", "", 5432, "!!!", "", std::nullopt},
        {"an id that came with the connection stays",
         [] {
             auto c = textsServer();
             // An id that is already set wins over the derived one, which would have been "shop".
             c.id = "kept";
             return c;
         }(),
         "5432", "", 5432, "shop", "kept", std::nullopt},
        {"sqlite is named after its file and sends no password", textsSQLite("/home/you/db/App Data.sqlite"), "5432",
         "secret", 0, "App Data", "app-data", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no connection being edited and no ids in use, the id cannot get a number added, so
        // the table shows the plain derivation.
        const SaveConnection request = Texts::saveRequest(c.connection, QString::fromUtf8(c.port),
                                                          QString::fromUtf8(c.password), std::nullopt, {});
        EXPECT_EQ(request.connection.port, c.savedPort);
        EXPECT_EQ(request.connection.name, c.savedName);
        EXPECT_EQ(request.connection.id, c.savedId);
        EXPECT_EQ(request.password, c.savedPassword);
        // A file has no server, so the SQLite request carries an empty host and user. Its port is
        // 0 and its password nullopt even though the row passes "5432" and "secret".
        if (request.connection.kind.isSQLite()) {
            EXPECT_EQ(request.connection.host, "");
            EXPECT_EQ(request.connection.user, "");
        }
    }
}

// The box stores a save over the connection with the same id: a new
// connection never takes one that is in use, an edit keeps its own.
TEST(ConnectionSheetTexts, ANewConnectionNeverTakesAnIdInUse) {
    // Its id is also in the taken list of the edit row. Without the editing argument that same
    // input would look like a clash and come out with a number.
    const DBConnection stored = [] {
        auto c = textsServer();
        c.id = "shop";
        return c;
    }();
    const struct Case {
        const char* name;
        DBConnection connection;
        std::optional<DBConnection> editing;
        // The ids already in use on the box. Numbering starts at 2 and takes the first gap:
        // /srv/shop.db gives "shop", and with "shop" and "shop-2" taken the result is "shop-3".
        std::vector<std::string> taken;
        const char* savedId;
    } cases[] = {
        {"an empty id comes from the name",
         [] {
             // The derived id "shop-pg" is not in the list, so it is used without a number.
             auto c = textsServer();
             c.name = "Shop PG";
             return c;
         }(),
         std::nullopt,
         {"alpha"},
         "shop-pg"},
        {"a free imported id stays",
         [] {
             auto c = textsServer();
             c.id = "shop";
             return c;
         }(),
         std::nullopt,
         {"alpha"},
         "shop"},
        {"a taken imported id",
         [] {
             auto c = textsServer();
             // An id that came with an import is treated like a derived one when it clashes: it
             // becomes "shop-2" instead of replacing the stored "shop".
             c.id = "shop";
             return c;
         }(),
         std::nullopt,
         {"alpha", "shop"},
         "shop-2"},
        {"a taken name",
         [] {
             auto c = textsServer();
             // The clash is found after the name is turned into an id: "Shop" differs from "shop"
             // as text, but its id does not.
             c.name = "Shop";
             return c;
         }(),
         std::nullopt,
         {"shop"},
         "shop-2"},
        {"the first free number", textsSQLite("/srv/shop.db"), std::nullopt, {"shop", "shop-2"}, "shop-3"},
        {"an edit keeps its id", stored, stored, {"shop", "shop-2"}, "shop"},
        {"a name without letters still gives no id",
         [] {
             auto c = textsServer();
             // An empty id stays empty and gets no number, so a name without usable characters
             // cannot slip through as "-2".
             c.name = "!!!";
             return c;
         }(),
         std::nullopt,
         {"shop"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveConnection request = Texts::saveRequest(c.connection, QStringLiteral("5432"), {}, c.editing, c.taken);
        EXPECT_EQ(request.connection.id, c.savedId);
    }
}

TEST(ConnectionSheetTexts, PastedPasswordsAreTakenOutAndTheRestStays) {
    const struct {
        const char* pasted;
        // Keys stay and values go, including their quotes, and line endings are kept as pasted,
        // \r\n or \n. The key decides: DB_DATABASE=passwords is left alone because the word
        // appears just in its value.
        const char* shown;
    } cases[] = {
        {"postgres://app:s3cret@db/shop", "postgres://app@db/shop"},
        {"mysql://root:p@ss:w0rd@127.0.0.1:3306/blog", "mysql://root@127.0.0.1:3306/blog"},
        {"postgres://app:p%40ss@db/shop?sslmode=require", "postgres://app@db/shop?sslmode=require"},
        {"postgres://app@db/shop?sslmode=require&password=x1&x=2",
         "postgres://app@db/shop?sslmode=require&password=&x=2"},
        {"postgres://db:5432/shop", "postgres://db:5432/shop"},
        {"DATABASE_URL=\"postgres://app:s3cret@db/shop\"", "DATABASE_URL=\"postgres://app@db/shop\""},
        {"DB_HOST=db\r\nDB_PASSWORD=\"pw\"\r\nexport MYSQL_ROOT_PASSWORD=pw2\n# DB_PASSWORD=old",
         "DB_HOST=db\r\nDB_PASSWORD=\r\nexport MYSQL_ROOT_PASSWORD=\n# DB_PASSWORD=old"},
        {"DB_USERNAME=app\nDB_DATABASE=passwords", "DB_USERNAME=app\nDB_DATABASE=passwords"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        EXPECT_EQ(Texts::withoutPasswords(QString::fromUtf8(c.pasted)), QString::fromUtf8(c.shown));
    }
}

// The expected values fit one rule: take at most the first two words, then drop words from the end
// until the brackets pair up. "15.18 (Debian" loses its second word and gives "15.18"; "(Debian
// 15.18-1" loses both and gives an empty text. A closing bracket without an opening one also
// counts as unpaired.
TEST(ConnectionSheetTexts, TheShortVersionNeverLeavesABracketOpen) {
    const struct {
        const char* version;
        const char* shortened;
    } cases[] = {
        {"PostgreSQL 16.4 on aarch64-linux", "PostgreSQL 16.4"},
        {"15.18 (Debian 15.18-1.pgdg120+1)", "15.18"},
        {"PostgreSQL 15.18 (Debian 15.18-1.pgdg120+1) on x86_64", "PostgreSQL 15.18"},
        {"8.0.36 (MySQL) Community", "8.0.36 (MySQL)"},
        {"10.11.6-MariaDB-0+deb12u1", "10.11.6-MariaDB-0+deb12u1"},
        {"(Debian 15.18)", "(Debian 15.18)"},
        {"(Debian 15.18-1", ""},
        {"16.4) odd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(Texts::shortVersion(QString::fromUtf8(c.version)), QString::fromUtf8(c.shortened));
    }
}

// A save error comes before a finished test, even a successful one, so a refused save is not
// hidden behind "Connected".
TEST(ConnectionSheetTexts, TheResultLineShowsTheFirstThingThatApplies) {
    using Tone = Texts::ResultLine::Tone;
    const struct Case {
        const char* name;
        std::optional<QString> saveError;
        bool testing;
        // Filled in the order success, version, error text, milliseconds; the version and the
        // error may each be absent.
        std::optional<ConnectionTest> test;
        // Consists of the leading word, its tone, the text that follows, and last the error by
        // itself. That last part stays empty when a failed test brought no text, although the line
        // then reads "unknown error".
        Texts::ResultLine line;
    } cases[] = {
        {"nothing yet", std::nullopt, false, std::nullopt, {}},
        {"connecting", std::nullopt, true, std::nullopt, {{}, Tone::Plain, QStringLiteral("Connecting…"), {}}},
        {"connected with a version",
         std::nullopt,
         false,
         ConnectionTest{true, "PostgreSQL  16.4 on aarch64-linux", std::nullopt, 12},
         {QStringLiteral("Connected"), Tone::Success, QStringLiteral(" · PostgreSQL 16.4 · 12 ms"), {}}},
        {"connected without a version",
         std::nullopt,
         false,
         ConnectionTest{true, std::nullopt, std::nullopt, 12},
         {QStringLiteral("Connected"), Tone::Success, QStringLiteral(" · 12 ms"), {}}},
        {"connected to a Debian build",
         std::nullopt,
         false,
         ConnectionTest{true, "15.18 (Debian 15.18-1.pgdg120+1)", std::nullopt, 26},
         {QStringLiteral("Connected"), Tone::Success, QStringLiteral(" · 15.18 · 26 ms"), {}}},
        {"connected with a version that shortens to nothing",
         std::nullopt,
         false,
         ConnectionTest{true, "(Debian 15.18-1", std::nullopt, 26},
         {QStringLiteral("Connected"), Tone::Success, QStringLiteral(" · 26 ms"), {}}},
        {"failed",
         std::nullopt,
         false,
         ConnectionTest{false, std::nullopt, "password authentication failed", 3},
         {QStringLiteral("Failed"), Tone::Error, QStringLiteral(" · password authentication failed"),
          QStringLiteral("password authentication failed")}},
        {"failed without a text",
         std::nullopt,
         false,
         ConnectionTest{false, std::nullopt, std::nullopt, 0},
         {QStringLiteral("Failed"), Tone::Error, QStringLiteral(" · unknown error"), {}}},
        {"a save error hides the test",
         QStringLiteral("Refused."),
         false,
         ConnectionTest{true, std::nullopt, std::nullopt, 1},
         {QStringLiteral("Refused."), Tone::Error, {}, QStringLiteral("Refused.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The version passes through the same shortening as above, and the double space in
        // "PostgreSQL  16.4" collapses to one. When nothing is left of it, its separator goes too:
        // " · 26 ms", not two dots in a row.
        EXPECT_EQ(Texts::resultLine(c.saveError, c.testing, c.test), c.line);
    }
}

TEST(ConnectionSheetTexts, TitlesAndLabels) {
    DBConnection stored = textsServer();
    stored.name = "Shop Live";
    // Project and kind are given as well, to show that the connection being edited decides the
    // title first, then the project of an import, then the kind.
    EXPECT_EQ(Texts::title(stored, QStringLiteral("api"), DBKind::mysql()), QStringLiteral("Edit Shop Live"));
    EXPECT_EQ(Texts::title(std::nullopt, QStringLiteral("api"), DBKind::mysql()),
              QStringLiteral("New Connection from api's .env"));
    EXPECT_EQ(Texts::title(std::nullopt, std::nullopt, DBKind::mysql()), QStringLiteral("New MySQL Connection"));
    // An unknown kind has no display name, so the title leaves the kind out and does not show
    // "oracle".
    EXPECT_EQ(Texts::title(std::nullopt, std::nullopt, DBKind::unknown("oracle")), QStringLiteral("New Connection"));

    // The stored value is "verify-full" for both kinds; just the label changes to the spelling
    // MariaDB uses.
    EXPECT_EQ(Texts::sslLabel(DBKind::mariadb(), "verify-full"), QStringLiteral("VERIFY_IDENTITY"));
    EXPECT_EQ(Texts::sslLabel(DBKind::postgres(), "verify-full"), QStringLiteral("verify-full"));
    // A mode without a label of its own is shown as it is stored, so an unexpected value stays
    // visible.
    EXPECT_EQ(Texts::sslLabel(DBKind::postgres(), "odd"), QStringLiteral("odd"));
    EXPECT_EQ(Texts::transportTitle(DBKind::postgres()), QStringLiteral("SSL"));
    EXPECT_EQ(Texts::transportTitle(DBKind::unknown("x")), QStringLiteral("TLS"));

    // The argument is in seconds: 3600 becomes "1 hour", 0 means no limit, and 45 falls back to
    // plain seconds.
    EXPECT_EQ(Texts::idleLabel(3600), QStringLiteral("1 hour"));
    EXPECT_EQ(Texts::idleLabel(0), QStringLiteral("Never"));
    EXPECT_EQ(Texts::idleLabel(45), QStringLiteral("45 s"));

    EXPECT_EQ(Texts::runsFooter(DBAccess::ReadOnly, DBKind::mariadb()),
              QStringLiteral("Every run is read-only, MariaDB refuses any write. Agents only read."));
    // An unknown kind gets the Postgres wording. SQLite has its own sentence, since there the
    // read-only promise comes from how the file is opened and not from a server.
    EXPECT_EQ(Texts::accessText(DBAccess::ReadOnly, DBKind::unknown("x")),
              QStringLiteral("Every run is read-only, Postgres refuses any write."));
    EXPECT_EQ(Texts::accessText(DBAccess::ReadOnly, DBKind::sqlite()),
              QStringLiteral("Every run is read-only, the file is opened read-only."));
    const QString preview = Texts::accessText(DBAccess::Preview, DBKind::postgres());
    // Compares the beginning alone, up to the first part of the shortcut, so the rest of the
    // sentence may change without breaking the test.
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Every run rolls back and shows what it would do, Apply (Ctrl+")));
}

TEST(ConnectionSheetTexts, KindsOfferedDependOnTheBox) {
    const DBConnection storedFile = textsSQLite("/a.sqlite");
    // The four kinds are the three servers checked below plus SQLite.
    EXPECT_EQ(Texts::kindsOffered(true, DBKind::postgres(), std::nullopt).size(), 4u);
    EXPECT_EQ(Texts::kindsOffered(false, DBKind::postgres(), std::nullopt),
              (std::vector<DBKind>{DBKind::postgres(), DBKind::mysql(), DBKind::mariadb()}));
    // SQLite comes back on another box when a stored file is edited, since its current kind has to
    // be in the list. The lock below then keeps that kind from being changed.
    EXPECT_EQ(Texts::kindsOffered(false, DBKind::sqlite(), storedFile).size(), 4u);
    EXPECT_TRUE(Texts::kindLocked(false, DBKind::sqlite(), storedFile));
    EXPECT_FALSE(Texts::kindLocked(true, DBKind::sqlite(), storedFile));
    // An unknown kind is locked even on the own box and without an edit.
    EXPECT_TRUE(Texts::kindLocked(true, DBKind::unknown("oracle"), std::nullopt));
}

TEST(ConnectionSheetTexts, NotesWhatAnImportCannotSettle) {
    // Takes its argument by value, so the move empties a copy and the fixtures remain usable.
    const auto imported = [](DBConnection c) { return ImportedConnection{std::move(c), std::nullopt}; };
    DBConnection docker = textsServer();
    docker.host = "db";
    DBConnection upper = textsServer();
    // Differs from the row before in case alone: "db" gets the note about docker, "DB" does not.
    upper.host = "DB";
    const struct Case {
        const char* name;
        ImportedConnection import;
        bool ownBox;
        // nullopt means there is nothing to tell. On another box a SQLite file gets a note even
        // with an absolute path, because the path belongs to a different computer.
        std::optional<QString> note;
    } cases[] = {
        {"docker host", imported(docker), true,
         QStringLiteral("The host is \"db\", a docker-internal name. From the computer it is usually localhost with "
                        "the mapped port.")},
        {"host names are case-sensitive", imported(upper), true, std::nullopt},
        {"absolute sqlite file", imported(textsSQLite("/a.sqlite")), true, std::nullopt},
        {"relative sqlite file", imported(textsSQLite("db/a.sqlite")), true,
         QStringLiteral("The file \"db/a.sqlite\" is relative to the project. Choose it (Choose…) or read the "
                        "project's .env file.")},
        {"sqlite on another box", imported(textsSQLite("/a.sqlite")), false,
         QStringLiteral("A SQLite file is set on the computer that has it. Add this connection there.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texts::importNote(c.import, c.ownBox), c.note);
    }
}

TEST(ConnectionSheetTexts, TheRemovalNoteNamesTheOtherProjects) {
    const DBConnection c = [] {
        auto x = textsServer();
        // The projects below refer to the connection by this id, in the last argument of make.
        x.id = "shop";
        return x;
    }();
    const std::vector<Project> projects{Project::make("a", "Shop", {}, {}, {"shop"}),
                                        Project::make("b", "Billing", {}, {}, {"shop"}),
                                        Project::make("c", "Blog", {}, {}, {})};
    const QString base = QStringLiteral(
        "Tolvanbox forgets it on this box, and its saved password goes with it (from the keyring). SQL and table "
        "cards that use it stop working. The database itself is not touched.");
    // Seen from Blog, which does not use the connection, both projects that do are named, in the
    // order of the list.
    EXPECT_EQ(Texts::removalNote(c, projects, std::string("c")),
              base + QStringLiteral(" It also leaves Shop, Billing."));
    // The project the user is in is left out of the list, so Shop is not named here.
    EXPECT_EQ(Texts::removalNote(c, projects, std::string("a")), base + QStringLiteral(" It also leaves Billing."));
    // When no other project uses the connection, the extra sentence is dropped as a whole and does
    // not end in an empty list.
    EXPECT_EQ(Texts::removalNote(c, {projects[0]}, std::string("a")), base);
}

}  // namespace
}  // namespace tolvan::ui
