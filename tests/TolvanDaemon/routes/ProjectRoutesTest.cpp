/*
 * Drives the project routes of a running box over HTTP and checks who may list, save and delete
 * projects and which ids are accepted. Each test starts its own RunningBox, so what one test saves
 * or deletes is not seen by the next. Requests enter by the device's TCP port, the admin socket or
 * the agent socket, and the tests compare status codes, error messages and what a later read
 * returns. Within a test the requests share one data folder, so their order matters.
 */
#include "TolvanCore/workspace/Project.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::errorMessage;

using testing::RunningBox;
using Door = RunningBox::Door;

TEST(ProjectRoutes, AFreshBoxListsItsSeededProject) {
    RunningBox box;
    for (Door door : {Door::Device, Door::Admin, Door::Agent}) {
        SCOPED_TRACE(testing::doorName(door));
        auto answer = box.request(door, "GET", "/v1/projects");
        ASSERT_EQ(answer.status, 200);
        const auto projects = decodeJson<std::vector<Project>>(answer.body);
        // Asserted, not expected: the lines below index projects[0], which must not be done on an
        // empty list.
        ASSERT_EQ(projects.size(), 1u);
        EXPECT_EQ(projects[0].id, "default");
        EXPECT_EQ(projects[0].name, "Default");
    }
}

TEST(ProjectRoutes, SavingChecksTheBodyAndTheCaller) {
    RunningBox box;
    // One body serves both refused and accepted saves. It changes the name from "Default" to
    // "Main" as well as the switch, so the read after the loop can tell that the save took effect.
    const std::string shellOn = R"({"id":"default","name":"Main","repos":[],"folders":[],"connections":[],)"
                                R"("remoteShell":true})";
    struct Case {
        const char* name;
        Door door;
        std::string target;
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"id differs from the path", Door::Admin, "/v1/projects/other", shellOn, 400,
         "id in body does not match the path"},
        {"not a project", Door::Admin, "/v1/projects/default", R"({"id":"default"})", 400, ""},
        {"a device cannot turn a switch on", Door::Device, "/v1/projects/default", shellOn, 403,
         "shell commands from other devices are turned on only on the computer that runs them (Settings → "
         "Projects)"},
        {"an agent writes nothing", Door::Agent, "/v1/projects/default", shellOn, 403, ""},
        {"this computer turns it on", Door::Admin, "/v1/projects/default", shellOn, 200, ""},
    };
    // The cases share one box, and the only save that succeeds stands last. Were it earlier, the
    // switch would already be on when the device sends the same body, and that case would no
    // longer try to turn it on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = box.request(c.door, "PUT", c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // An empty message means that only the status is checked.
        if (!c.message.empty()) {
            EXPECT_EQ(errorMessage(answer), c.message);
        }
    }
    const auto stored = decodeJson<std::vector<Project>>(box.request(Door::Device, "GET", "/v1/projects").body);
    // Still one project: the refused save to /v1/projects/other added none.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Main");
    EXPECT_EQ(stored[0].remoteShell, true);
}

TEST(ProjectRoutes, OnlyThisComputerDeletesAProject) {
    RunningBox box;
    // A second project is needed so that one can be deleted without being the last. The body shows
    // that id and name are enough, while the id alone is refused in the test above.
    ASSERT_EQ(box.request(Door::Admin, "PUT", "/v1/projects/second", R"({"id":"second","name":"Second"})").status, 200);
    // The project does not exist, yet a device gets 403 and not 404: the caller is judged before
    // the id is looked up.
    auto device = box.request(Door::Device, "DELETE", "/v1/projects/no-such");
    EXPECT_EQ(device.status, 403);
    EXPECT_EQ(errorMessage(device), "projects can only be deleted on the computer: it drops the project's recent");
    EXPECT_EQ(box.request(Door::Agent, "DELETE", "/v1/projects/second").status, 403);

    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/projects/no-such").status, 404);
    // The 204 also shows that the agent's refused delete left the project in place, as a missing
    // one answers 404. Only "default" remains for the request below.
    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/projects/second").status, 204);
    auto last = box.request(Door::Admin, "DELETE", "/v1/projects/default");
    EXPECT_EQ(last.status, 400);
    EXPECT_EQ(errorMessage(last), "the last project cannot be deleted");
}

// A project's id names its recent list's file, and that file's temporary
// twin while it is written: the id is kept short enough in bytes for both.
TEST(ProjectRoutes, IdsAreKeptShortEnoughToNameFiles) {
    RunningBox box;
    std::string accented;  // two bytes a letter
    // Half the byte limit in two-byte letters fills it exactly: for 100 bytes, 50 letters. One
    // more letter makes 102.
    for (std::size_t i = 0; i < kMaxSlugBytes / 2; ++i) accented += "\u00e9";
    std::string accentedPath;
    // The same id as the path carries it, six characters for each letter. At 50 letters that is
    // 300 characters in the URL, and the save must still succeed, because the limit counts the
    // decoded bytes.
    for (std::size_t i = 0; i < kMaxSlugBytes / 2; ++i) accentedPath += "%C3%A9";
    const std::string tooLong =
        "project id is too long: at most 100 bytes (as many letters a-z or digits, fewer in other scripts)";
    const struct Case {
        const char* name;
        std::string id;
        std::string path;
        int status;
        std::string message;
    } cases[] = {
        {"the longest", std::string(kMaxSlugBytes, 'a'), std::string(kMaxSlugBytes, 'a'), 200, ""},
        {"the longest in two-byte letters", accented, accentedPath, 200, ""},
        {"a byte more", std::string(kMaxSlugBytes + 1, 'b'), std::string(kMaxSlugBytes + 1, 'b'), 400, tooLong},
        {"a letter more", accented + "\u00e9", accentedPath + "%C3%A9", 400, tooLong},
        {"the probe's 250", std::string(250, 'c'), std::string(250, 'c'), 400, tooLong},
    };
    const std::vector<RecentItem> items = {
        {.id = "q", .kind = RecentItem::Kind::Sql, .title = "query", .openedAt = Timestamp{1'000'000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json body = {{"id", c.id}, {"name", c.name}};
        auto saved = box.request(Door::Admin, "PUT", "/v1/projects/" + c.path, dumpJson(body));
        ASSERT_EQ(saved.status, c.status) << saved.body;
        if (c.status != 200) {
            EXPECT_EQ(errorMessage(saved), c.message);
            // A refused save leaves no project behind, so a recent list for that id is not found.
            EXPECT_EQ(box.request(Door::Admin, "GET", "/v1/recent?project=" + c.path).status, 404);
            continue;
        }
        // Its recent list can be written.
        auto recent = box.request(Door::Device, "PUT", "/v1/recent?project=" + c.path, encodeJson(items));
        ASSERT_EQ(recent.status, 200) << recent.body;
        EXPECT_EQ(
            decodeJson<std::vector<RecentItem>>(box.request(Door::Device, "GET", "/v1/recent?project=" + c.path).body),
            items);
    }
}

}  // namespace
}  // namespace tolvan
