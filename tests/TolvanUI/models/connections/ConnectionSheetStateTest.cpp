#include "TolvanUI/models/connections/ConnectionSheetState.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;
using tolvan::testing::FakeFailure;
using tolvan::testing::TempDir;

void sheetStateWrite(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

QString sheetStatePath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Project "shop"'s areas over a box that stores what is saved.
struct SheetStateWindow {
    SheetStateWindow() {
        h.box->projects = {Project::make("shop", "Shop", {}, {}, {})};
        h.client->respondAlways("connections", [this](const FakeCall&) { return stored; });
        h.client->respondAlways("saveConnection", [this](const FakeCall& call) {
            DBConnection saved = call.args.at(0).at("connection").get<DBConnection>();
            std::erase_if(stored, [&](const DBConnection& c) { return c.id == saved.id; });
            stored.push_back(saved);
            return saved;
        });
        model = std::make_unique<ProjectAreas>(h);
        model->projectList().setOwnBox(true);
        h.run(model->projectList().loadProjects());
    }
    std::unique_ptr<ConnectionSheetState> sheet(ConnectionSheetState::Inputs inputs = {}) {
        auto state = std::make_unique<ConnectionSheetState>(model->projectList(), model->connectionSchemas(), h.clock,
                                                            std::move(inputs));
        state->appear();
        return state;
    }

    BoxHarness h;
    std::vector<DBConnection> stored;
    std::unique_ptr<ProjectAreas> model;
};

TEST(ConnectionSheetState, ChecksTheFilesItIsGiven) {
    TempDir dir;
    sheetStateWrite(dir / "app.sqlite", std::string("SQLite format 3\0rest", 20));
    sheetStateWrite(dir / "empty.sqlite", "");
    sheetStateWrite(dir / "notes.txt", "hello, this is not a database");
    sheetStateWrite(dir / ".env", "DB_CONNECTION=pgsql\n");
    sheetStateWrite(dir / "big.env", std::string(ConnectionSheetState::kMaxEnvFileBytes + 1, '#'));
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct Case {
        const char* name;
        const char* file;
        bool sqlite;
        const char* problem;  // empty: fine
    } cases[] = {
        {"a sqlite file", "app.sqlite", true, ""},
        {"an empty file is an empty database", "empty.sqlite", true, ""},
        {"not sqlite", "notes.txt", true, "notes.txt is not a SQLite database."},
        {"a folder", "folder", true, "folder is not a file."},
        {"missing", "gone.sqlite", true, "There is no file at "},
        {"a fifo is never opened as a database", "pipe", true, "pipe is not a file."},
        {"an env file", ".env", false, ""},
        {"an env file too big", "big.env", false, "big.env is larger than 1 MiB."},
        {"an env folder", "folder", false, "folder is not a file."},
        {"an env file missing", "gone.env", false, "There is no file at "},
        {"an env fifo", "pipe", false, "pipe is not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = sheetStatePath(dir / c.file);
        const auto problem =
            c.sqlite ? ConnectionSheetState::sqliteFileProblem(path) : ConnectionSheetState::envFileProblem(path);
        if (!*c.problem) {
            EXPECT_FALSE(problem) << problem->toStdString();
        } else {
            ASSERT_TRUE(problem);
            EXPECT_TRUE(problem->startsWith(QString::fromUtf8(c.problem))) << problem->toStdString();
        }
    }

    SheetStateWindow w;
    auto sheet = w.sheet();
    sheet->draft().setKind(DBKind::sqlite());
    sheet->chooseFile(sheetStatePath(dir / "notes.txt"));
    EXPECT_TRUE(sheet->noteIsError());
    EXPECT_EQ(sheet->draft().connection().database, "");
    sheet->chooseFile(sheetStatePath(dir / "app.sqlite"));
    EXPECT_EQ(sheet->draft().connection().database, (dir / "app.sqlite").string());
    EXPECT_EQ(sheet->draft().connection().name, "app");
    EXPECT_FALSE(sheet->note());
    EXPECT_TRUE(sheet->canSave());
    // A typed path that is no database cannot be saved on this computer.
    sheet->draft().setDatabase(sheetStatePath(dir / "notes.txt"));
    EXPECT_FALSE(sheet->canSave());

    // A fifo picked as a project's .env file is refused without waiting for
    // a writer, and leaves the connection as it was.
    const DBConnection before = sheet->draft().connection();
    sheet->readProjectEnv(sheetStatePath(dir / "pipe"));
    EXPECT_EQ(sheet->note(), QStringLiteral("pipe is not a file."));
    EXPECT_TRUE(sheet->noteIsError());
    EXPECT_EQ(sheet->draft().connection(), before);
    sheet->readProjectEnv(sheetStatePath(dir / "big.env"));
    EXPECT_EQ(sheet->note(), QStringLiteral("big.env is larger than 1 MiB."));
    EXPECT_EQ(sheet->draft().connection(), before);
}

TEST(ConnectionSheetState, PastedTextIsReadHereOnceItStoodStill) {
    const struct Case {
        const char* name;
        const char* text;
        bool found;
        const char* host;
        const char* database;
        const char* password;
        const char* shown;  // the paste field once read
    } cases[] = {
        {"a url", "postgres://ann:s3cret@db.example:6543/shop", true, "db.example", "shop", "s3cret",
         "postgres://ann@db.example:6543/shop"},
        {"env lines", "DB_CONNECTION=mysql\nDB_HOST=127.0.0.1\nDB_DATABASE=blog\nDB_USERNAME=root\nDB_PASSWORD=pw\n",
         true, "127.0.0.1", "blog", "pw",
         "DB_CONNECTION=mysql\nDB_HOST=127.0.0.1\nDB_DATABASE=blog\nDB_USERNAME=root\nDB_PASSWORD=\n"},
        {"garbage", "hello there", false, "", "", "", "hello there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetStateWindow w;
        auto sheet = w.sheet();
        sheet->setPasted(QString::fromUtf8(c.text));
        w.h.clock.advance(std::chrono::milliseconds(299));
        EXPECT_EQ(sheet->draft().connection().database, "");  // not read yet
        w.h.clock.advance(std::chrono::milliseconds(1));
        w.h.drain();
        if (c.found) {
            EXPECT_EQ(sheet->draft().connection().host, c.host);
            EXPECT_EQ(sheet->draft().connection().database, c.database);
            EXPECT_EQ(sheet->draft().password(), QString::fromUtf8(c.password));
            EXPECT_FALSE(sheet->noteIsError());
            EXPECT_EQ(sheet->pasted(), QString::fromUtf8(c.shown));  // the password shows only masked
        } else {
            EXPECT_EQ(sheet->note(), QString::fromLatin1(ConnectionSheetTexts::kPasteFailed));
            EXPECT_TRUE(sheet->noteIsError());
            EXPECT_EQ(sheet->draft().connection(), ConnectionSheetTexts::newConnection());
        }
        // Nothing of it went to the box.
        EXPECT_EQ(w.h.client->callCount("importConnections"), 0u);
    }
}

TEST(ConnectionSheetState, EditingAPasteWhosePasswordWasTakenOutKeepsThePasswordForTheSameLogin) {
    SheetStateWindow w;
    auto sheet = w.sheet();
    const auto settle = [&](const char* text) {
        sheet->setPasted(QString::fromUtf8(text));
        w.h.clock.advance(std::chrono::milliseconds(300));
        w.h.drain();
    };
    settle("postgres://ann:s3cret@db.example/shop");
    ASSERT_EQ(sheet->pasted(), QStringLiteral("postgres://ann@db.example/shop"));
    w.h.clock.advance(std::chrono::seconds(1));  // taking it out is not read again as a new paste
    w.h.drain();
    EXPECT_EQ(sheet->draft().password(), QStringLiteral("s3cret"));
    settle("postgres://ann@db.example/billing");
    EXPECT_EQ(sheet->draft().connection().database, "billing");
    EXPECT_EQ(sheet->draft().password(), QStringLiteral("s3cret"));
    settle("postgres://bob@db.example/billing");  // another login has no password here
    EXPECT_EQ(sheet->draft().password(), QString());
    settle("");
    settle("postgres://bob@db.example/billing");
    EXPECT_EQ(sheet->draft().password(), QString());
}

TEST(ConnectionSheetState, OnlyTheTextThatStoodStillIsRead) {
    SheetStateWindow w;
    auto sheet = w.sheet();
    sheet->setPasted(QStringLiteral("postgres://a@first/one"));
    w.h.clock.advance(std::chrono::milliseconds(200));
    sheet->setPasted(QStringLiteral("postgres://a@second/two"));
    w.h.clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(sheet->draft().connection().database, "");  // the first read was overtaken
    w.h.clock.advance(std::chrono::milliseconds(100));
    w.h.drain();
    EXPECT_EQ(sheet->draft().connection().database, "two");

    sheet->setPasted(QStringLiteral("nonsense"));
    w.h.clock.advance(std::chrono::milliseconds(300));
    w.h.drain();
    ASSERT_TRUE(sheet->note());
    sheet->setPasted(QStringLiteral("  \n "));
    EXPECT_FALSE(sheet->note());  // blank clears the note at once
    w.h.clock.advance(std::chrono::seconds(1));
    w.h.drain();
    EXPECT_FALSE(sheet->note());
}

TEST(ConnectionSheetState, AProjectEnvFileMakesRelativeFilesAbsolute) {
    TempDir dir;
    sheetStateWrite(dir / ".env", "DB_CONNECTION=sqlite\nDB_DATABASE=database/app.sqlite\n");
    sheetStateWrite(dir / "other.env", "APP_NAME=x\n");
    SheetStateWindow w;
    auto sheet = w.sheet();
    sheet->readProjectEnv(sheetStatePath(dir / ".env"));
    EXPECT_EQ(sheet->draft().connection().kind, DBKind::sqlite());
    EXPECT_EQ(sheet->draft().connection().database, (dir / "database/app.sqlite").string());
    EXPECT_EQ(sheet->draft().port(), QString());
    sheet->readProjectEnv(sheetStatePath(dir / "other.env"));
    EXPECT_EQ(sheet->note(), QStringLiteral("There is no database in other.env."));
    EXPECT_TRUE(sheet->noteIsError());
    EXPECT_EQ(sheet->draft().connection().kind, DBKind::sqlite());  // untouched
}

TEST(ConnectionSheetState, AddSavesThroughTheWindowAndAFailureStaysInTheSheet) {
    SheetStateWindow w;
    int savedCalls = 0;
    auto sheet = w.sheet(
        {std::nullopt, DBKind::mysql(), std::nullopt, std::nullopt, std::nullopt, [&savedCalls] { ++savedCalls; }});
    QSignalSpy closed(sheet.get(), &ConnectionSheetState::closeRequested);
    EXPECT_EQ(sheet->title(), QStringLiteral("New MySQL Connection"));
    EXPECT_EQ(sheet->draft().port(), QStringLiteral("3306"));
    sheet->draft().setDatabase(QStringLiteral("shop"));
    sheet->draft().setUser(QStringLiteral("root"));
    sheet->draft().setPassword(QStringLiteral("pw"));
    ASSERT_TRUE(sheet->canSave());

    w.h.client->fail("saveConnection", APIError("invalid", "connection id must be a slug like falcon-local"));
    w.h.run(sheet->save());
    EXPECT_EQ(sheet->saveError(), QStringLiteral("Connection id must be a slug like falcon-local."));
    EXPECT_EQ(sheet->resultLine().lead, QStringLiteral("Connection id must be a slug like falcon-local."));
    EXPECT_FALSE(sheet->saving());
    EXPECT_EQ(closed.count(), 0);
    sheet->draft().setPassword(QStringLiteral("pw2"));
    EXPECT_TRUE(sheet->saveError());  // a password change keeps it
    sheet->draft().setName(QStringLiteral("Shop"));
    EXPECT_FALSE(sheet->saveError());  // a connection change clears it

    w.h.client->deferNext("saveConnection");
    auto saving = sheet->save();
    w.h.drain();
    EXPECT_TRUE(sheet->saving());
    w.h.client->release("saveConnection");
    w.h.run(std::move(saving));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(savedCalls, 1);
    const auto sent = w.h.client->calls("saveConnection").back().args[0];
    EXPECT_EQ(sent.at("connection").at("id"), "shop");
    EXPECT_EQ(sent.at("connection").at("port"), 3306);
    EXPECT_EQ(sent.at("password"), "pw2");
    EXPECT_EQ(w.h.box->projects.front().connections, std::vector<std::string>{"shop"});
    EXPECT_EQ(w.model->projectList().selectedConnectionId(), "shop");
}

TEST(ConnectionSheetState, EditingKeepsTheStoredPasswordAndRemoving) {
    SheetStateWindow w;
    DBConnection stored = ConnectionSheetTexts::newConnection();
    stored.id = "live";
    stored.name = "Live";
    stored.database = "shop";
    stored.user = "app";
    stored.port = 6543;
    w.stored = {stored};
    w.h.box->projects.front().connections = {"live"};
    w.h.run(w.model->connectionSchemas().loadConnections());
    auto sheet = w.sheet({stored, DBKind::postgres(), std::nullopt, std::nullopt, std::nullopt, {}});
    EXPECT_EQ(sheet->title(), QStringLiteral("Edit Live"));
    EXPECT_EQ(sheet->draft().port(), QStringLiteral("6543"));
    EXPECT_FALSE(sheet->showsPaste());
    w.h.run(sheet->save());
    const auto sent = w.h.client->calls("saveConnection").back().args[0];
    EXPECT_FALSE(sent.contains("password") && !sent.at("password").is_null());

    QSignalSpy closed(sheet.get(), &ConnectionSheetState::closeRequested);
    sheet->setRemoving(true);
    w.h.run(sheet->remove());
    EXPECT_FALSE(sheet->removing());
    ASSERT_EQ(w.h.client->calls("deleteConnection").size(), 1u);
    EXPECT_EQ(w.h.client->calls("deleteConnection")[0].args[0], "live");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(w.model->banners().errorBanner());

    // A refused removal is the window's to report; the sheet closes all the same.
    auto again = w.sheet({stored, DBKind::postgres(), std::nullopt, std::nullopt, std::nullopt, {}});
    QSignalSpy closedAgain(again.get(), &ConnectionSheetState::closeRequested);
    w.h.client->fail("deleteConnection", FakeFailure::Transport);
    w.h.run(again->remove());
    EXPECT_EQ(closedAgain.count(), 1);
    ASSERT_TRUE(w.model->banners().errorBanner());
    EXPECT_EQ(w.model->banners().errorBanner()->sentence, "Cannot reach the box.");
}

TEST(ConnectionSheetState, TestShowsTheAnswerAndDropsALateOne) {
    SheetStateWindow w;
    auto sheet = w.sheet();
    sheet->draft().setDatabase(QStringLiteral("shop"));
    sheet->draft().setUser(QStringLiteral("app"));

    w.h.client->answer("testConnection", ConnectionTest{true, "PostgreSQL 16.4 on x86_64", std::nullopt, 12});
    w.h.run(sheet->runTest());
    EXPECT_EQ(sheet->resultLine().rest, QStringLiteral(" · PostgreSQL 16.4 · 12 ms"));
    EXPECT_TRUE(w.stored.empty());  // nothing stored

    w.h.client->fail("testConnection", FakeFailure::Transport);
    w.h.run(sheet->runTest());
    ASSERT_TRUE(sheet->test());
    EXPECT_FALSE(sheet->test()->ok);
    EXPECT_EQ(sheet->test()->error, "Cannot reach the box.");
    EXPECT_EQ(sheet->test()->durationMs, 0);

    // An answer for values edited meanwhile is dropped.
    w.h.client->answer("testConnection", ConnectionTest{true, std::nullopt, std::nullopt, 5});
    w.h.client->deferNext("testConnection");
    auto late = sheet->runTest();
    w.h.drain();
    EXPECT_EQ(sheet->resultLine().rest, QStringLiteral("Connecting…"));
    sheet->draft().setPort(QStringLiteral("5433"));
    w.h.client->release("testConnection");
    w.h.run(std::move(late));
    EXPECT_FALSE(sheet->testing());
    EXPECT_FALSE(sheet->test());

    // A port out of range never reaches the box.
    const auto tests = w.h.client->callCount("testConnection");
    sheet->draft().setPort(QStringLiteral("70000"));
    EXPECT_FALSE(sheet->canSave());
    w.h.run(sheet->runTest());
    w.h.run(sheet->save());
    EXPECT_EQ(w.h.client->callCount("testConnection"), tests);
    EXPECT_EQ(w.h.client->callCount("saveConnection"), 0u);
}

TEST(ConnectionSheetState, AnImportFillsANewSheetAndHidesThePaste) {
    SheetStateWindow w;
    DBConnection found = ConnectionSheetTexts::newConnection();
    found.kind = DBKind::mysql();
    found.host = "mysql";
    found.port = 3307;
    found.database = "shop";
    found.user = "root";
    auto sheet = w.sheet(
        {std::nullopt, DBKind::postgres(), ImportedConnection{found, "pw"}, QStringLiteral("api"), std::nullopt, {}});
    EXPECT_FALSE(sheet->showsPaste());
    EXPECT_EQ(sheet->title(), QStringLiteral("New Connection from api's .env"));
    EXPECT_EQ(sheet->draft().connection().kind, DBKind::mysql());
    EXPECT_EQ(sheet->draft().port(), QStringLiteral("3307"));
    EXPECT_EQ(sheet->draft().password(), QStringLiteral("pw"));
    ASSERT_TRUE(sheet->note());
    EXPECT_FALSE(sheet->noteIsError());
}

// The box stores a save over the connection that has its id. A new
// connection whose name or import gives an id in use gets a free one, also
// when the id came into use after the window loaded its list.
TEST(ConnectionSheetState, AddNeverStoresOverAnotherConnection) {
    SheetStateWindow w;
    DBConnection file = ConnectionSheetTexts::newConnection();
    file.kind = DBKind::sqlite();
    file.id = "shop";
    file.name = "shop";
    file.database = "/srv/shop.db";
    w.stored = {file};
    w.h.run(w.model->connectionSchemas().loadConnections());
    DBConnection other = file;
    other.id = "shop-2";
    w.stored.push_back(other);  // added on the box by someone else since

    DBConnection imported = ConnectionSheetTexts::newConnection();
    imported.id = "shop";
    imported.name = "shop";
    imported.database = "shop";
    imported.user = "postgres";
    auto sheet = w.sheet(
        {std::nullopt, DBKind::postgres(), ImportedConnection{imported, "secret"}, std::nullopt, std::nullopt, {}});
    sheet->draft().setName(QStringLiteral("shop pg"));
    w.h.run(sheet->save());
    EXPECT_EQ(w.h.client->calls("saveConnection").back().args[0].at("connection").at("id"), "shop-3");
    ASSERT_EQ(w.stored.size(), 3u);
    EXPECT_EQ(w.stored[0].database, "/srv/shop.db");
    EXPECT_EQ(w.model->projectList().selectedConnectionId(), "shop-3");

    // A box that does not give its list: the window's own list still guards.
    auto named = w.sheet();
    named->draft().setName(QStringLiteral("Shop"));
    named->draft().setDatabase(QStringLiteral("shop"));
    named->draft().setUser(QStringLiteral("app"));
    w.h.client->fail("connections", FakeFailure::Transport);
    w.h.run(named->save());
    EXPECT_EQ(w.h.client->calls("saveConnection").back().args[0].at("connection").at("id"), "shop-4");
    EXPECT_EQ(w.stored.size(), 4u);
}

}  // namespace
}  // namespace tolvan::ui::testing
