// A store's write that the kernel refuses answers the same status through
// both doors; the admin socket's message names the file, a paired device's
// says what failed in words and names no path of the data folder; nothing
// stored changes.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/ImmutableFile.h"

namespace tolvan {
namespace {

using testing::errorMessage;
using testing::ImmutableFile;
using testing::RunningBox;
using Door = RunningBox::Door;

// Every stored file of the data folder with its bytes; the sockets and the
// devices' last-seen notes, which the box writes on its own time (and its
// temporary file while it does), left out.
std::map<std::string, std::string> storedFiles(const std::filesystem::path& data) {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(data)) {
        const std::string name = item.path().filename().string();
        if (!item.is_regular_file() || name == "devices.json" || name.starts_with(".devices.json.")) continue;
        std::ifstream in(item.path(), std::ios::binary);
        files[std::filesystem::relative(item.path(), data).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

std::string errorCode(const testing::HttpAnswer& answer) {
    const auto body = nlohmann::json::parse(answer.body, nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"].value("code", "") : "";
}

TEST(StoreFailureRoutes, AWriteTheKernelRefusesTellsADeviceInWordsAndTheAdminSocketWhere) {
    RunningBox box;
    const std::filesystem::path data = box.dir.path();
    auto made = box.request(Door::Admin, "POST", "/v1/investigations", R"({"title":"Slow orders"})");
    ASSERT_EQ(made.status, 200) << made.body;
    Investigation workspace = decodeJson<Investigation>(made.body);
    const std::string id = workspace.id.text();
    workspace.title = "Slow orders, found";
    const Snippet snippet{.id = "top", .name = "Top", .sql = "select 1"};
    ASSERT_EQ(box.request(Door::Admin, "PUT", "/v1/snippets/top", encodeJson(snippet)).status, 200);
    const std::vector<RecentItem> recent = {RecentItem{.id = "n1", .kind = RecentItem::Kind::Table, .title = "orders"}};
    ASSERT_EQ(box.request(Door::Admin, "PUT", "/v1/recent?project=default", encodeJson(recent)).status, 200);
    const Snippet changedSnippet{.id = "top", .name = "Top", .sql = "select 2"};

    const std::string workspaceFile = (data / "investigations" / (id + ".json")).string();
    struct Case {
        const char* name;
        std::filesystem::path refusing;  // made immutable
        std::string target;
        std::string body;
        std::string deviceMessage;
        std::string adminStart;
        std::string adminPath;  // named in the admin socket's message
    };
    const Case cases[] = {
        // The temporary file cannot be made (openat).
        {"a workspace, its folder refusing", data / "investigations", "/v1/investigations/" + id, encodeJson(workspace),
         "the box could not save this workspace: permission denied", "cannot write investigation " + id + ": ",
         workspaceFile},
        // The new file cannot replace the old (rename).
        {"a workspace, its file refusing", workspaceFile, "/v1/investigations/" + id, encodeJson(workspace),
         "the box could not save this workspace: permission denied", "cannot write investigation " + id + ": ",
         workspaceFile},
        {"the recent list", data / "recent", "/v1/recent?project=default", encodeJson(std::vector<RecentItem>{}),
         "the box could not save the recent list: permission denied",
         "cannot write the recent list of default: ", (data / "recent" / "default.json").string()},
        {"a snippet", data, "/v1/snippets/top", encodeJson(changedSnippet),
         "the box could not save this change: permission denied", "cannot ", (data / "snippets.json").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = storedFiles(data);
        const ImmutableFile refusing(c.refusing);
        if (!refusing.marked()) GTEST_SKIP() << "no immutable files here (root on ext4 or the like)";
        for (const Door door : {Door::Device, Door::Admin}) {
            SCOPED_TRACE(testing::doorName(door));
            const testing::HttpAnswer answer = box.request(door, "PUT", c.target, c.body);
            EXPECT_EQ(answer.status, 500) << answer.body;
            EXPECT_EQ(errorCode(answer), "internal") << answer.body;
            if (door == Door::Device) {
                EXPECT_EQ(errorMessage(answer), c.deviceMessage);
                EXPECT_EQ(answer.body.find(data.string()), std::string::npos) << answer.body;
            } else {
                EXPECT_TRUE(errorMessage(answer).starts_with(c.adminStart)) << answer.body;
                EXPECT_NE(errorMessage(answer).find(c.adminPath), std::string::npos) << answer.body;
                EXPECT_TRUE(errorMessage(answer).ends_with(": Operation not permitted")) << answer.body;
            }
        }
        EXPECT_EQ(storedFiles(data), before);
    }
    // Once the disk takes writes again the box saves as before.
    auto saved = box.request(Door::Device, "PUT", "/v1/investigations/" + id, encodeJson(workspace));
    EXPECT_EQ(saved.status, 200) << saved.body;
}

}  // namespace
}  // namespace tolvan
