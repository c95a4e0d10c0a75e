// What a statement may reach on a SQLite connection, asked the way a caller
// asks: over TCP as a paired device that may write, over the admin socket,
// over the agent socket and in process, in every mode each of them has. The
// box runs in this process, so the library's process-wide state can be looked
// at directly afterwards.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanDaemon/client/local/LocalDatabaseClient.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/SQLiteFile.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::RunningBox;
using Door = RunningBox::Door;

DBConnection sqliteConnection(const std::string& id, const fs::path& file, DBAccess access) {
    DBConnection c{.id = id, .name = id, .kind = DBKind::sqlite()};
    c.host = "";
    c.database = file.string();
    c.access = access;
    c.remoteWrites = true;
    c.agentQueries = true;
    return c;
}

// One way a statement reaches a session: a door, a connection (its access
// decides the mode of a write) and whether the request asks to write.
struct Road {
    const char* name;
    std::optional<Door> door;  // none: in process
    const char* connection;
    bool write;
};

constexpr Road kRoads[] = {
    {"device, read, direct", Door::Device, "direct", false},
    {"device, read, preview", Door::Device, "preview", false},
    {"device, read, read-only", Door::Device, "readonly", false},
    {"device, direct write", Door::Device, "direct", true},
    {"device, previewed write", Door::Device, "preview", true},
    {"admin socket, read, direct", Door::Admin, "direct", false},
    {"admin socket, read, read-only", Door::Admin, "readonly", false},
    {"agent socket, read, direct", Door::Agent, "direct", false},
    {"agent socket, read, read-only", Door::Agent, "readonly", false},
    {"in process, read, direct", std::nullopt, "direct", false},
    {"in process, read, read-only", std::nullopt, "readonly", false},
    {"in process, direct write", std::nullopt, "direct", true},
    {"in process, previewed write", std::nullopt, "preview", true},
};

struct Outcome {
    bool answered = false;
    std::string code;
    std::string message;
    std::string body;
};

// One file behind three connections that allow devices' writes and agents'
// queries: written directly, written after a preview, and read-only.
class DatabaseGuardRoutesTest : public ::testing::Test {
protected:
    DatabaseGuardRoutesTest() {
        file = box.dir / "shop.db";
        testing::execSQLite(
            file, "create table items (id integer primary key, name text); insert into items (name) values ('apple')");
        local.saveConnection({.connection = sqliteConnection("direct", file, DBAccess::Direct)});
        local.saveConnection({.connection = sqliteConnection("preview", file, DBAccess::Preview)});
        local.saveConnection({.connection = sqliteConnection("readonly", file, DBAccess::ReadOnly)});
    }

    // A test that fails before the guards hold must not leave the library
    // broken for the tests after it.
    ~DatabaseGuardRoutesTest() override {
        sqlite3_hard_heap_limit64(0);
        sqlite3_soft_heap_limit64(0);
        testing::execSQLite(box.dir / "reset.db", "PRAGMA temp_store_directory = ''");
    }

    Outcome ask(const Road& road, const std::string& sql, std::vector<std::optional<std::string>> params = {}) {
        QueryRequest request{.sql = sql};
        if (!params.empty()) request.params = std::move(params);
        if (road.write) request.write = WriteRun{};
        if (!road.door) {
            try {
                return {.answered = true, .body = encodeJson(local.query(road.connection, request))};
            } catch (const APIError& e) {
                return {.code = e.code, .message = e.message};
            }
        }
        const auto answer =
            box.request(*road.door, "POST", std::string("/v1/db/") + road.connection + "/query", encodeJson(request));
        if (answer.status == 200) return {.answered = true, .body = answer.body};
        try {
            const auto error = parseJson(answer.body)["error"];
            return {.code = error["code"].get<std::string>(),
                    .message = error["message"].get<std::string>(),
                    .body = answer.body};
        } catch (...) {
            return {.code = "status " + std::to_string(answer.status), .body = answer.body};
        }
    }

    RunningBox box;
    LocalDatabaseClient local{*box.services};
    fs::path file;
};

TEST_F(DatabaseGuardRoutesTest, DangerousFunctionsAndPragmasAreRefusedOnEveryRoad) {
    const fs::path other = box.dir / "other.db";
    const fs::path copy = box.dir / "copy.db";
    const fs::path folder = box.dir / "scratch";
    fs::create_directory(folder);
    constexpr const char* kFunction = "not authorized to use function: ";
    constexpr const char* kNotAllowed = "not allowed here: ";
    const struct Case {
        std::string sql;
        std::vector<std::optional<std::string>> params;
        std::string refusal;  // how the message starts
    } cases[] = {
        {"select fts3_tokenizer('simple')", {}, kFunction},
        {"select hex(FTS3_TOKENIZER('porter'))", {}, kFunction},
        {"select fts3_tokenizer('simple', x'0000000000000000')", {}, kFunction},
        // A bound value passes SQLite's own switch for the two-argument form.
        {"select fts3_tokenizer('simple', $1)", {"AAAAAAAA"}, kFunction},
        {"select load_extension('/nonexistent/extension')", {}, kFunction},
        {"PRAGMA hard_heap_limit = 200000", {}, kNotAllowed},
        {"pragma main.Soft_Heap_Limit(200000)", {}, kNotAllowed},
        {"PRAGMA temp_store_directory = '" + folder.string() + "'", {}, kNotAllowed},
        {"PRAGMA data_store_directory = '" + folder.string() + "'", {}, kNotAllowed},
        {"PRAGMA threads = 4", {}, kNotAllowed},
        {"PRAGMA shrink_memory", {}, kNotAllowed},
        {"PRAGMA writable_schema = 1", {}, kNotAllowed},
        {"PRAGMA trusted_schema = 1", {}, kNotAllowed},
        {"ATTACH DATABASE '" + other.string() + "' AS other", {}, kNotAllowed},
        {"VACUUM INTO '" + copy.string() + "'", {}, "refused: VACUUM INTO"},
    };
    for (const Road& road : kRoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.sql);
            const Outcome got = ask(road, c.sql, c.params);
            ASSERT_FALSE(got.answered) << got.body;
            EXPECT_EQ(got.code, "db_error") << got.body;
            EXPECT_TRUE(got.message.starts_with(c.refusal)) << got.message;
            if (c.refusal == kNotAllowed) {
                EXPECT_NE(got.message.find("change the box's own settings"), std::string::npos) << got.message;
            }
        }
    }
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
    EXPECT_EQ(sqlite3_soft_heap_limit64(-1), 0);
    EXPECT_EQ(sqlite3_temp_directory, nullptr);
    EXPECT_FALSE(fs::exists(other));
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DatabaseGuardRoutesTest, ReadingPragmasStaysAllowedOnEveryRoad) {
    const struct Case {
        const char* sql;
        const char* answer;  // a text the answer holds
    } cases[] = {
        {"PRAGMA user_version", "[[\"0\"]]"},
        {"PRAGMA hard_heap_limit", "[[\"0\"]]"},
        {"PRAGMA threads", "[[\"0\"]]"},
        {"PRAGMA writable_schema", "[[\"0\"]]"},
        {"PRAGMA trusted_schema", "[[\"0\"]]"},
        {"select name from pragma_table_info('items') order by cid", "[[\"id\"],[\"name\"]]"},
        {"select count(*) from items", "[[\"1\"]]"},
    };
    for (const Road& road : kRoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.sql);
            const Outcome got = ask(road, c.sql);
            ASSERT_TRUE(got.answered) << got.code << " " << got.message;
            EXPECT_NE(got.body.find(c.answer), std::string::npos) << got.body;
        }
    }
}

// Defensive sessions: a write may change the data and its own connection,
// never the file's inner structure behind SQLite's back.
TEST_F(DatabaseGuardRoutesTest, WritesCannotCorruptTheFile) {
    for (const Road& road : kRoads) {
        if (!road.write) continue;
        SCOPED_TRACE(road.name);
        const Outcome before = ask(road, "PRAGMA schema_version");
        ASSERT_TRUE(before.answered) << before.message;
        const Outcome set = ask(road, "PRAGMA schema_version = 987654");
        EXPECT_TRUE(set.answered || set.code == "db_error") << set.body;
        const Outcome after = ask(road, "PRAGMA schema_version");
        ASSERT_TRUE(after.answered) << after.message;
        EXPECT_EQ(after.body.find("987654"), std::string::npos) << after.body;
        const Outcome journal = ask(road, "PRAGMA journal_mode = off");
        EXPECT_EQ(journal.body.find("\"off\""), std::string::npos) << journal.body;
    }
}

TEST_F(DatabaseGuardRoutesTest, AnAgentCannotPlantATokenizerInAPooledSession) {
    const Road agent{"agent", Door::Agent, "direct", false};
    const Road device{"device", Door::Device, "direct", true};
    // A null tokenizer: before the guard, the session's next FTS table failed
    // on it; any other pointer crashed the box there.
    const Outcome planted = ask(agent, "select fts3_tokenizer('simple', x'0000000000000000')");
    EXPECT_FALSE(planted.answered) << planted.body;
    const Outcome created = ask(device, "create virtual table notes using fts4(body)");
    ASSERT_TRUE(created.answered) << created.message;
    EXPECT_TRUE(ask(device, "insert into notes (body) values ('ripe apples')").answered);
    const Outcome found = ask(agent, "select body from notes where notes match 'apples'");
    ASSERT_TRUE(found.answered) << found.message;
    EXPECT_NE(found.body.find("ripe apples"), std::string::npos) << found.body;
}

}  // namespace
}  // namespace tolvan
