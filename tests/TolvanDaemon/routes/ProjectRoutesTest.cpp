#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/client/APIError.h"
#include "TolvanCore/workspace/Project.h"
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
        ASSERT_EQ(projects.size(), 1u);
        EXPECT_EQ(projects[0].id, "default");
        EXPECT_EQ(projects[0].name, "Default");
    }
}

TEST(ProjectRoutes, SavingChecksTheBodyAndTheCaller) {
    RunningBox box;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = box.request(c.door, "PUT", c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (!c.message.empty()) {
            EXPECT_EQ(errorMessage(answer), c.message);
        }
    }
    const auto stored = decodeJson<std::vector<Project>>(box.request(Door::Device, "GET", "/v1/projects").body);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Main");
    EXPECT_EQ(stored[0].remoteShell, true);
}

TEST(ProjectRoutes, OnlyThisComputerDeletesAProject) {
    RunningBox box;
    ASSERT_EQ(box.request(Door::Admin, "PUT", "/v1/projects/second", R"({"id":"second","name":"Second"})").status,
              200);
    auto device = box.request(Door::Device, "DELETE", "/v1/projects/no-such");
    EXPECT_EQ(device.status, 403);
    EXPECT_EQ(errorMessage(device), "projects can only be deleted on the computer: it drops the project's recent");
    EXPECT_EQ(box.request(Door::Agent, "DELETE", "/v1/projects/second").status, 403);

    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/projects/no-such").status, 404);
    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/projects/second").status, 204);
    auto last = box.request(Door::Admin, "DELETE", "/v1/projects/default");
    EXPECT_EQ(last.status, 400);
    EXPECT_EQ(errorMessage(last), "the last project cannot be deleted");
}

}  // namespace
}  // namespace tolvan
