/*
 * Starts a box on a data directory in which a JSON file was damaged beforehand and asks over HTTP
 * whether its routes still answer. Each test repeats itself for every case of damage with a new
 * box, so no case sees the files another one left. The tests expect the same course: the damaged
 * file ends up beside its old place under a name with .corrupt added, its content as planted, and
 * the box goes on as if the file had not been there.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/devices/FileSecretStore.h"
#include "TolvanDaemon/util/JSONListFile.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/CorruptFiles.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::RunningBox;
using Door = RunningBox::Door;

// One saved SQLite connection without a password, on a file with one row.
void writeSQLiteConnection(const fs::path& dataDir) {
    const fs::path db = dataDir / "shop.db";
    sqlite3* handle = nullptr;
    // In a void helper ASSERT_EQ ends the helper, not the test that called it, so a failed open
    // shows up again as failing requests.
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, "create table items (name text); insert into items values ('apple');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    DBConnection shop{.id = "shop", .name = "Shop", .kind = DBKind::sqlite()};
    shop.host = "";
    shop.database = db.string();
    shop.access = DBAccess::Direct;
    JSONListFile<DBConnection>::Map connections;
    connections.emplace("shop", shop);
    JSONListFile<DBConnection>(dataDir, "connections.json").save(connections);
}

TEST(CorruptFileRoutes, QueriesWithoutAPasswordAnswerDespiteACorruptSecretsFile) {
    // The secret belongs to connection.other, so the query on shop does not need what the damage
    // takes away.
    for (const auto& damage : testing::corruptCases(R"({"connection.other":"secret"})")) {
        SCOPED_TRACE(damage.name);
        // Declared before the box so that it outlives it: the secret store the box uses is handed
        // a sink made from this log.
        testing::LogLines log;
        RunningBox box(
            {},
            [&](const fs::path& dir) {
                writeSQLiteConnection(dir);
                testing::plantCorrupt(damage, dir / "secrets.json");
            },
            [&](const fs::path& dir) { return std::make_shared<FileSecretStore>(dir / "secrets.json", log.sink()); });

        for (Door door : {Door::Admin, Door::Device}) {
            SCOPED_TRACE(testing::doorName(door));
            auto answer = box.request(door, "POST", "/v1/db/shop/query", R"({"sql":"select name from items"})");
            EXPECT_EQ(answer.status, 200) << answer.body;
            EXPECT_NE(answer.body.find("apple"), std::string::npos) << answer.body;
        }
        EXPECT_TRUE(testing::holdsPlanted(damage, box.dir / "secrets.json.corrupt"));
        // Both doors have asked by now, so one line naming the file set aside, and one line in
        // all, means that the second request did not report it again.
        EXPECT_EQ(log.naming(box.dir / "secrets.json.corrupt"), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(CorruptFileRoutes, ProjectsWorkspacesAndRecentListsAnswerDespiteACorruptProjectsFile) {
    for (const auto& damage : testing::corruptCases(R"([{"id":"web","name":"Web"}])")) {
        SCOPED_TRACE(damage.name);
        RunningBox box({}, [&](const fs::path& dir) { testing::plantCorrupt(damage, dir / "projects.json"); });

        auto projects = box.request(Door::Device, "GET", "/v1/projects");
        ASSERT_EQ(projects.status, 200) << projects.body;
        const auto seeded = decodeJson<std::vector<Project>>(projects.body);
        // The planted text names a project web, but the list starts over with the single project
        // default: nothing is salvaged from the damaged file.
        ASSERT_EQ(seeded.size(), 1u);
        EXPECT_EQ(seeded[0].id, "default");
        EXPECT_TRUE(testing::holdsPlanted(damage, box.dir / "projects.json.corrupt"));

        EXPECT_EQ(box.request(Door::Device, "GET", "/v1/investigations").status, 200);
        EXPECT_EQ(box.request(Door::Device, "GET", "/v1/recent").status, 200);
        EXPECT_EQ(box.request(Door::Admin, "POST", "/v1/investigations", R"({"title":"t"})").status, 200);
        auto saved = box.request(Door::Admin, "PUT", "/v1/projects/second", R"({"id":"second","name":"Second"})");
        EXPECT_EQ(saved.status, 200) << saved.body;
        // Read from disk rather than over the route: the save wrote a new projects.json with
        // default and second, which makes two. The file set aside is then checked once more,
        // because this save must leave it untouched.
        EXPECT_EQ(JSONListFile<Project>(box.dir.path(), "projects.json").load().size(), 2u);
        EXPECT_TRUE(testing::holdsPlanted(damage, box.dir / "projects.json.corrupt"));
    }
}

TEST(CorruptFileRoutes, ACorruptWorkspaceOrRecentListIsSetAsideAndTheRestAnswers) {
    const Uuid good = Uuid::random();
    const Uuid bad = Uuid::random();
    for (const auto& damage : testing::corruptCases(R"({"id":"x","title":"t"})")) {
        SCOPED_TRACE(damage.name);
        RunningBox box({}, [&](const fs::path& dir) {
            fs::create_directories(dir / "investigations");
            fs::create_directories(dir / "recent");
            Investigation kept = Investigation::make(good, "kept", Timestamp{1000});
            // This is the id of the project the box seeded in the test above when it had no usable
            // projects.json; none is written here either.
            kept.project = "default";
            writeFileAtomically(dir / "investigations" / (good.text() + ".json"), encodeJson(kept, true));
            testing::plantCorrupt(damage, dir / "investigations" / (bad.text() + ".json"));
            testing::plantCorrupt(damage, dir / "recent" / "default.json");
        });

        auto list = box.request(Door::Device, "GET", "/v1/investigations");
        ASSERT_EQ(list.status, 200) << list.body;
        const auto summaries = decodeJson<std::vector<InvestigationSummary>>(list.body);
        // Listing passes over the damaged file instead of failing as a whole, and the good one
        // next to it still shows. Once its file is set aside, the bad id is simply unknown: 404,
        // not a server error.
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_EQ(summaries[0].id, good);
        EXPECT_TRUE(testing::holdsPlanted(damage, box.dir / "investigations" / (bad.text() + ".json.corrupt")));
        EXPECT_EQ(box.request(Door::Device, "GET", "/v1/investigations/" + bad.text()).status, 404);

        auto recent = box.request(Door::Device, "GET", "/v1/recent");
        ASSERT_EQ(recent.status, 200) << recent.body;
        EXPECT_EQ(recent.body, "[]");
        EXPECT_TRUE(testing::holdsPlanted(damage, box.dir / "recent" / "default.json.corrupt"));
    }
}

}  // namespace
}  // namespace tolvan
