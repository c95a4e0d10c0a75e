/*
 * Saves, reloads and damages the files of a ConnectionStore in a temporary folder and checks what
 * the store then lists, what connections.json holds and what went to the secret store. Records
 * live in the JSON file and passwords under "connection.<id>" in the secret store; target() brings
 * the two together. Opening a second store on the same folder stands for a restart, so whatever it
 * answers about records was read from disk. Refusals are checked by DaemonError code and often by
 * exact message, so a changed wording fails here too.
 */
#include "TolvanDaemon/database/ConnectionStore.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/FileSecretStore.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// A valid Postgres record that takes its id as name when none is given. Calls with the same
// arguments build equal records, so a test can compare a stored record with a fresh pg("falcon")
// instead of keeping a copy.
DBConnection pg(std::string id, std::string name = "") {
    DBConnection c;
    c.id = id;
    c.name = name.empty() ? id : name;
    c.kind = DBKind::postgres();
    c.host = "db.internal";
    c.user = "app";
    return c;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The folder, secrets and log are shared by each store that open() makes, so a second open() sees
// the files and passwords of the first and appends to the same log. The log callback captures the
// fixture, which therefore has to outlive its stores.
struct Fixture {
    testing::TempDir dir;
    std::shared_ptr<testing::MemorySecretStore> secrets = std::make_shared<testing::MemorySecretStore>();
    std::vector<std::string> log;
    std::unique_ptr<ConnectionStore> open() {
        return std::make_unique<ConnectionStore>(dir.path(), secrets,
                                                 [this](std::string_view line) { log.emplace_back(line); });
    }
    fs::path file() const { return dir / "connections.json"; }
};

// Runs a call that should fail with NotFound and returns its message. When nothing is thrown the
// result is "no error", so the caller's comparison fails with readable text. Exceptions other than
// DaemonError pass through.
std::string noConnection(ConnectionStore& store, const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        return e.message();
    }
    return "no error";
}

TEST(ConnectionStore, NewFolderListsNothingAndWritesNothingUntilTheFirstSave) {
    Fixture f;
    auto store = f.open();
    EXPECT_TRUE(store->list().empty());
    EXPECT_FALSE(fs::exists(f.file()));
    store->save(pg("falcon-local"), std::nullopt);
    ASSERT_TRUE(fs::exists(f.file()));
    struct stat st {};
    ASSERT_EQ(::stat(f.file().c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

// Accepted ids are lowercase letters and digits, with single hyphens between them. Capitals,
// underscores, doubled hyphens, a hyphen at either end and the empty id are refused with one
// message.
TEST(ConnectionStore, RefusesIdsThatAreNotSlugs) {
    const struct {
        std::string id;
        bool taken;
    } cases[] = {{"falcon-local", true},   {"db2", true},      {"Falcon", false},  {"falcon_local", false},
                 {"falcon--local", false}, {"-falcon", false}, {"falcon-", false}, {"", false}};
    Fixture f;
    auto store = f.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            store->save(pg(c.id), std::nullopt);
            EXPECT_TRUE(c.taken);
        } catch (const DaemonError& e) {
            EXPECT_FALSE(c.taken);
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            EXPECT_EQ(e.message(), "connection id must be a slug like falcon-local");
        }
    }
    // Two of the eight ids are taken, so a refused save left no record behind.
    EXPECT_EQ(store->list().size(), 2u);
}

// Server kinds need a port from 1 to 65535, and an unknown kind is held to the same range. SQLite
// has no server, so its port 0 passes.
TEST(ConnectionStore, RefusesServerPortsOutsideTheTCPRange) {
    const struct {
        const char* name;
        DBKind kind;
        std::int64_t port;
        bool taken;
    } cases[] = {
        {"lowest", DBKind::postgres(), 1, true},        {"highest", DBKind::mysql(), 65535, true},
        {"zero", DBKind::postgres(), 0, false},         {"negative", DBKind::mariadb(), -1, false},
        {"above", DBKind::postgres(), 65536, false},    {"unknown kind", DBKind::unknown("oracle"), 70000, false},
        {"sqlite has none", DBKind::sqlite(), 0, true},
    };
    Fixture f;
    auto store = f.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one id and build on each other, so their order matters. The first must
        // be accepted, or the lookup after a refusal would find no record. Once "highest" has
        // stored 65535, the refused 0, -1, 65536 and 70000 must each leave that record in place.
        DBConnection connection = pg("falcon-local");
        connection.kind = c.kind;
        connection.port = c.port;
        try {
            store->save(connection, std::nullopt);
            EXPECT_TRUE(c.taken);
            EXPECT_EQ(store->connection("falcon-local").port, c.port);
        } catch (const DaemonError& e) {
            EXPECT_FALSE(c.taken);
            EXPECT_EQ(e.code(), ErrorCode::Invalid);
            EXPECT_EQ(e.message(), "connection port must be a number from 1 to 65535");
            EXPECT_NE(store->connection("falcon-local").port, c.port);
        }
    }
}

TEST(ConnectionStore, PasswordsGoToTheSecretStoreOnly) {
    Fixture f;
    auto store = f.open();
    store->save(pg("falcon"), std::string("hunter2"));
    EXPECT_EQ(f.secrets->read("connection.falcon"), "hunter2");
    EXPECT_EQ(readAll(f.file()).find("hunter2"), std::string::npos);

    // Saved again without a password: the stored one stays.
    DBConnection renamed = pg("falcon", "Falcon prod");
    store->save(renamed, std::nullopt);
    EXPECT_EQ(store->target("falcon").password, "hunter2");
    EXPECT_EQ(store->connection("falcon").name, "Falcon prod");
    // An empty password is a password.
    store->save(renamed, std::string());
    EXPECT_EQ(store->target("falcon").password, "");

    store->save(pg("plain"), std::nullopt);
    EXPECT_EQ(store->target("plain").password, std::nullopt);

    store->remove("falcon");
    EXPECT_EQ(f.secrets->read("connection.falcon"), std::nullopt);
}

// With the third argument true and no new password given, a change of host, port, user or kind
// drops the stored password, so it is not carried over to another endpoint or account. The
// database is not part of that comparison, and with false the password stays even for a new host.
TEST(ConnectionStore, AnotherEndpointForgetsThePasswordOnlyWhenAsked) {
    const struct {
        const char* name;
        std::function<void(DBConnection&)> change;
        bool forget;
        bool kept;
    } cases[] = {
        {"host", [](DBConnection& c) { c.host = "elsewhere"; }, true, false},
        {"port", [](DBConnection& c) { c.port = 6543; }, true, false},
        {"user", [](DBConnection& c) { c.user = "root"; }, true, false},
        {"kind", [](DBConnection& c) { c.kind = DBKind::mysql(); }, true, false},
        {"database only", [](DBConnection& c) { c.database = "other"; }, true, true},
        {"host, local save", [](DBConnection& c) { c.host = "elsewhere"; }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto store = f.open();
        store->save(pg("falcon"), std::string("pw"));
        DBConnection moved = pg("falcon");
        c.change(moved);
        store->save(moved, std::nullopt, c.forget);
        EXPECT_EQ(store->target("falcon").password.has_value(), c.kept);
    }
}

TEST(ConnectionStore, UnknownIdsAnswerNoConnection) {
    Fixture f;
    auto store = f.open();
    EXPECT_EQ(noConnection(*store, [&] { store->remove("ghost"); }), "no connection ghost");
    EXPECT_EQ(noConnection(*store, [&] { store->target("ghost"); }), "no connection ghost");
    // "Ghost" could not be saved, as it is not a slug, yet a lookup answers NotFound like any
    // unknown id and repeats the id as it was given.
    EXPECT_EQ(noConnection(*store, [&] { store->connection("Ghost"); }), "no connection Ghost");
}

TEST(ConnectionStore, ListsAndWritesByNameTheWayAFileBrowserSorts) {
    Fixture f;
    {
        auto store = f.open();
        // Neither the order of saving (b, c, a) nor the order of ids (alpha, db 10, DB 9) is the
        // expected one. Plain byte order would put "DB 9" before "alpha", and ignoring case alone
        // would put "db 10" before "DB 9", so the sort must ignore case and also compare digits as
        // numbers.
        store->save(pg("b", "db 10"), std::nullopt);
        store->save(pg("c", "DB 9"), std::nullopt);
        store->save(pg("a", "alpha"), std::nullopt);
        std::vector<std::string> names;
        for (const auto& c : store->list()) names.push_back(c.name);
        EXPECT_EQ(names, (std::vector<std::string>{"alpha", "DB 9", "db 10"}));
        const std::string text = readAll(f.file());
        EXPECT_LT(text.find("\"alpha\""), text.find("\"DB 9\""));
        EXPECT_LT(text.find("\"DB 9\""), text.find("\"db 10\""));
    }
    // A new store reads back what the first wrote.
    auto again = f.open();
    EXPECT_EQ(again->list().size(), 3u);
    EXPECT_EQ(again->connection("c").name, "DB 9");
}

TEST(ConnectionStore, DeletingTheLastConnectionLeavesAnEmptyList) {
    Fixture f;
    auto store = f.open();
    store->save(pg("only"), std::nullopt);
    store->remove("only");
    // Removing the last record still writes the file, as an empty JSON array, so the deleted
    // connection does not come back at the next open.
    const std::string text = readAll(f.file());
    EXPECT_EQ(text.find("only"), std::string::npos);
    EXPECT_EQ(text.substr(0, 1), "[");
    EXPECT_TRUE(f.open()->list().empty());
}

TEST(ConnectionStore, KeepsTheFirstOfTwoConnectionsWithOneId) {
    Fixture f;
    writeAll(
        f.file(),
        R"([{"id":"twin","name":"first","kind":"postgres","database":"d","user":"u"},{"id":"twin","name":"second","kind":"postgres","database":"d","user":"u"}])");
    auto store = f.open();
    EXPECT_EQ(store->connection("twin").name, "first");
    // Saving any record writes the whole list from memory. The second twin was dropped on loading,
    // so this save of an unrelated record also removes it from the file.
    store->save(pg("other"), std::nullopt);
    const std::string text = readAll(f.file());
    EXPECT_EQ(text.find("second"), std::string::npos);
    EXPECT_NE(text.find("first"), std::string::npos);
}

TEST(ConnectionStore, MovesAnUnreadableFileAsideAndKeepsWhatItCouldRead) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> kept;
    } cases[] = {
        {"not JSON", "{{{ nope", {}},
        {"not a list", R"({"id":"a"})", {}},
        {"one bad element",
         R"([{"id":"good","name":"good","kind":"sqlite","database":"/tmp/x.db","user":""},{"id":7}])",
         {"good"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        writeAll(f.file(), c.text);
        auto store = f.open();
        std::vector<std::string> ids;
        for (const auto& conn : store->list()) ids.push_back(conn.id);
        EXPECT_EQ(ids, c.kept);
        // The damaged text is kept unchanged under the new name, even when some of its records
        // could be read and are still listed.
        EXPECT_EQ(readAll(f.dir / "connections.json.corrupt"), c.text);
        ASSERT_EQ(f.log.size(), 1u);
        EXPECT_NE(f.log[0].find(f.file().string()), std::string::npos);
        // The box goes on and keeps later saves.
        store->save(pg("fresh"), std::nullopt);
        // The save must write the rescued records along with the new one, since the file they came
        // from was moved away. For "one bad element" that makes 1 + 1 = 2.
        EXPECT_EQ(f.open()->list().size(), c.kept.size() + 1);
    }
}

TEST(ConnectionStore, EveryKindOfCorruptFileIsSetAsideAndALaterOneTakesTheNextName) {
    const std::string sound = R"([{"id":"good","name":"good","kind":"sqlite","database":"/tmp/x.db","user":""}])";
    for (const auto& damage : testing::corruptCases(sound)) {
        SCOPED_TRACE(damage.name);
        Fixture f;
        testing::plantCorrupt(damage, f.file());
        auto store = f.open();
        EXPECT_TRUE(store->list().empty());
        EXPECT_TRUE(testing::holdsPlanted(damage, f.dir / "connections.json.corrupt"));
        ASSERT_EQ(f.log.size(), 1u);
        EXPECT_NE(f.log[0].find((f.dir / "connections.json.corrupt").string()), std::string::npos) << f.log[0];

        store->save(pg("fresh"), std::nullopt);
        EXPECT_EQ(f.open()->list().size(), 1u);

        // A second damaged file must not overwrite the first one set aside: it takes the suffix
        // -2, and the earlier copy still holds what was planted. Reopening the good file in
        // between logs nothing, so the log ends at two lines.
        writeAll(f.file(), "[{");
        EXPECT_TRUE(f.open()->list().empty());
        EXPECT_TRUE(testing::holdsPlanted(damage, f.dir / "connections.json.corrupt"));
        EXPECT_EQ(readAll(f.dir / "connections.json.corrupt-2"), "[{");
        EXPECT_EQ(f.log.size(), 2u);
    }
}

// The connection record and its password fail together on a full disk:
// either write refused leaves the old record, in memory and on disk, with the
// old password.
TEST(ConnectionStore, ASaveTheFullDiskRefusesKeepsTheOldRecordAndPassword) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    testing::TempDir roomy;
    const struct {
        const char* name;
        // The secrets file is on the small disk in both cases. In the first the record is there
        // too; in the second the record has room and the password's write is what fails, so the
        // store must not end up with the new record beside the old password.
        fs::path connections;  // where connections.json lives
    } cases[] = {
        {"the record's write is refused", disk / "both"},
        {"the password's write is refused", roomy / "connections"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The disk outlives the loop, so each case frees it and deletes what the last one left. It
        // is filled again only after the first save, which needs the room.
        disk.free();
        fs::remove_all(disk / "both");
        fs::remove(disk / "secrets.json");
        auto secrets = std::make_shared<FileSecretStore>(disk / "secrets.json");
        auto store = std::make_unique<ConnectionStore>(c.connections, secrets);
        store->save(pg("falcon"), std::string("old password"));
        disk.fill();

        DBConnection moved = pg("falcon", "Falcon moved");
        moved.host = "db.elsewhere";
        try {
            store->save(moved, std::string("new password"));
            ADD_FAILURE() << "saved on a full disk";
        } catch (...) {
            // Whatever type was thrown is turned into a DaemonError, so the test checks the code a
            // caller would see. The message must hold no slash, and so no file path.
            const DaemonError e = DaemonError::wrapping(std::current_exception());
            EXPECT_EQ(e.code(), ErrorCode::DiskFull);
            EXPECT_EQ(e.message().find('/'), std::string::npos) << e.message();
        }
        const DBTarget target = store->target("falcon");
        EXPECT_EQ(target.connection, pg("falcon"));
        EXPECT_EQ(target.password, "old password");
        EXPECT_EQ(disk.namesIn(disk.path()).count("secrets.json"), 1u);
        // No half-written temporary file may stay at the top of the disk: it holds secrets.json,
        // plus the "both" folder in the first case, so 2 names and then 1.
        EXPECT_EQ(disk.namesIn(disk.path()).size(), fs::exists(disk / "both") ? 2u : 1u);

        disk.free();
        // The checks above read the store that refused the save; this new one has to load the
        // record from connections.json.
        store = std::make_unique<ConnectionStore>(c.connections, secrets);
        EXPECT_EQ(store->target("falcon").connection, pg("falcon"));
        EXPECT_EQ(store->target("falcon").password, "old password");
    }
}

}  // namespace
}  // namespace tolvan
