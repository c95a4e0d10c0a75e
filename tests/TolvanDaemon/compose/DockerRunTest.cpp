#include "TolvanDaemon/compose/DockerRun.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/compose/DockerTools.h"
#include "tests/TolvanDaemon/compose/FakeDocker.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::FakeDocker;

const std::vector<std::string> kPS = {"compose", "--project-directory", "/p", "ps", "--all", "--format", "json"};

TEST(DockerRun, CollectsOutputErrorsAndTheExitCode) {
    FakeDocker docker;
    docker.answer("ps", "[]\n", "WARN something\n", 3);
    const auto result = DockerRun::run(docker.path(), kPS, docker.folder(), {{"PATH", "/usr/bin:/bin"}}, 15s);
    EXPECT_EQ(result, (DockerRun::Result{3, "[]\n", "WARN something\n", false}));
    EXPECT_EQ(docker.arguments(1), kPS);
    EXPECT_EQ(docker.folderOf(1), docker.folder().string());
}

TEST(DockerRun, AProgramThatCannotStartIsReportedNotThrown) {
    const auto result = DockerRun::run("/nonexistent/docker", kPS, "/", {}, 15s);
    EXPECT_EQ(result.code, -1);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.stdout.empty());
    EXPECT_EQ(result.stderr.rfind("/nonexistent/docker did not start: ", 0), 0u) << result.stderr;
}

// A docker that outlives its limit is killed with everything it started: a
// helper left running would keep the pipes (and the caller) waiting.
TEST(DockerRun, ATimeLimitKillsTheWholeProcessGroup) {
    FakeDocker docker;
    docker.hang("ps");
    // The limit leaves the fake docker ample time to start its grandchild
    // even on a loaded machine: the kill must meet a whole group.
    const auto result = DockerRun::run(docker.path(), kPS, docker.folder(), {{"PATH", "/usr/bin:/bin"}}, 3s);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.code, 9);
    EXPECT_EQ(DockerTools::problem(result), "docker did not answer in time");
    const auto grandchild = docker.grandchild();
    ASSERT_TRUE(grandchild.has_value());
    // The grandchild is gone once whoever adopted it collects it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!testing::processIsGone(*grandchild) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(testing::processIsGone(*grandchild));
}

TEST(DockerRun, OutputIsKeptUpToItsLimit) {
    FakeDocker docker;
    docker.answer("ps", std::string(10u << 20, 'o'), std::string(100u << 10, 'e'));
    const auto result = DockerRun::run(docker.path(), kPS, docker.folder(), {{"PATH", "/usr/bin:/bin"}}, 30s);
    EXPECT_EQ(result.code, 0);
    EXPECT_GE(result.stdout.size(), DockerRun::kMaxOutput);
    EXPECT_LT(result.stdout.size(), DockerRun::kMaxOutput + 65536);
    EXPECT_GE(result.stderr.size(), DockerRun::kMaxErrors);
    EXPECT_LT(result.stderr.size(), DockerRun::kMaxErrors + 65536);
}

}  // namespace
}  // namespace tolvan
