#include "TolvanDaemon/box/RootFolderLookup.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/compose/ComposeCommandLine.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/shell/ComposeShellPlanner.h"
#include "tests/TolvanDaemon/compose/FakeDocker.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::RunningBox;
using Door = RunningBox::Door;

// Sets one variable of the test process for the life of the object: the box
// reads SHELL at every run and TOLVAN_DOCKER when its services are built.
class ProcessVariable {
public:
    ProcessVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ProcessVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ProcessVariable(const ProcessVariable&) = delete;
    ProcessVariable& operator=(const ProcessVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

constexpr const char* kComposeFile = "services:\n  web:\n    image: nginx\n    volumes:\n      - .:/app\n";

// A real box with nothing wired by the test: a folder registered as the file
// root "shop", the git repository "api" with its worktree "api--feature",
// each holding a compose file, and a fake docker that reports "web" running.
struct WiredBox {
    WiredBox() {
        shop = fs::canonical(sandbox.root()) / "shop";
        api = sandbox.makeRepo("api");
        feature = fs::canonical(sandbox.root()) / "feature";
        fs::create_directories(shop);
        for (const fs::path& folder : {shop, api}) testing::GitSandbox::write(folder, "compose.yaml", kComposeFile);
        testing::GitSandbox::write(shop, "menu.txt", "");
        sandbox.git(api, {"add", "compose.yaml"});
        sandbox.git(api, {"commit", "-q", "-m", "compose"});
        sandbox.git(api, {"worktree", "add", "-q", "-b", "feature", feature.string()});
        api = fs::canonical(api);

        expectOk(box.request(Door::Admin, "PUT", "/v1/files/roots/shop",
                             encodeJson(FileRoot{.id = "shop", .name = "Shop", .path = shop.string()}, false)));
        expectOk(box.request(Door::Admin, "PUT", "/v1/repos/api",
                             encodeJson(GitRepo{.id = "api", .name = "api", .path = api.string()}, false)));
        docker.answer("ps", testing::psLine("web", "running"));
    }

    static void expectOk(const testing::HttpAnswer& answer) { EXPECT_EQ(answer.status, 200) << answer.body; }

    // Starts a run over HTTP and polls it to its end: the lines it printed.
    std::vector<std::string> follow(const ShellRunRequest& request, ShellStatus* final = nullptr) {
        const auto started = box.request(Door::Admin, "POST", "/v1/shell/runs", encodeJson(request, false));
        if (started.status != 200)
            return {"refused " + std::to_string(started.status) + ": " + testing::errorMessage(started)};
        const Uuid id = decodeJson<ShellStatus>(started.body).id;
        std::vector<std::string> lines;
        std::int64_t next = 0;
        for (int i = 0; i < 50; ++i) {
            const auto answer = box.request(
                Door::Admin, "GET", "/v1/shell/runs/" + id.text() + "?after=" + std::to_string(next) + "&wait=2000");
            if (answer.status != 200) return {"poll " + std::to_string(answer.status) + ": " + answer.body};
            const ShellPoll poll = decodeJson<ShellPoll>(answer.body);
            for (const ShellLine& line : poll.lines) lines.push_back(line.text);
            next = poll.next;
            if (!poll.status.isRunning()) {
                if (final) *final = poll.status;
                return lines;
            }
        }
        lines.push_back("still running");
        return lines;
    }

    testing::GitSandbox sandbox;
    fs::path shop;
    fs::path api;
    fs::path feature;
    testing::FakeDocker docker;
    ProcessVariable plainShell{"SHELL", "/bin/sh"};
    ProcessVariable dockerVariable{"TOLVAN_DOCKER", docker.path()};
    RunningBox box;
};

TEST(RootFolderLookup, ShellRunsInTheBoxFindFileRootsRepositoriesAndWorktrees) {
    WiredBox b;
    const struct {
        const char* root;
        std::vector<std::string> lines;
    } cases[] = {
        {"shop", {b.shop.string(), "compose.yaml", "menu.txt"}},
        {"api", {b.api.string(), "compose.yaml"}},
        {"api--feature", {b.feature.string(), "compose.yaml"}},
        {"nope", {"refused 404: no root nope on this box"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(b.follow({.root = c.root, .command = "pwd -P; ls"}), c.lines);
    }
}

TEST(RootFolderLookup, ComposeStatusInTheBoxReadsTheRootsOwnComposeFile) {
    WiredBox b;
    for (const char* root : {"shop", "api", "api--feature"}) {
        SCOPED_TRACE(root);
        const auto answer = b.box.request(Door::Admin, "GET", std::string("/v1/compose?root=") + root);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const ComposeStatus status = decodeJson<ComposeStatus>(answer.body);
        EXPECT_EQ(status.files, (std::vector<std::string>{"compose.yaml"}));
        ASSERT_EQ(status.services.size(), 1u);
        EXPECT_EQ(status.services[0].name, "web");
        EXPECT_EQ(status.services[0].state, ComposeState::Running);
        EXPECT_EQ(b.docker.folderOf(b.docker.calls()), fs::path(status.path).string());
    }
    EXPECT_EQ(b.docker.folderOf(1), b.shop.string());
    EXPECT_EQ(b.docker.folderOf(3), b.feature.string());
}

TEST(RootFolderLookup, AShellRunInsideAComposeServiceRunsThroughDockerWithItsMarkerHidden) {
    WiredBox b;
    b.docker.answer("exec", std::string(kComposePIDMarker) + "42\nhello from web\n");
    ShellStatus final;
    EXPECT_EQ(b.follow({.root = "shop", .command = "echo hi", .service = "web"}, &final),
              (std::vector<std::string>{"hello from web"}));
    EXPECT_EQ(final.service, "web");
    EXPECT_EQ(final.exec, "docker compose exec -T -w /app web sh -lc 'echo hi'");
    EXPECT_EQ(final.state, ShellState::Exited);
    const int exec = b.docker.calls();
    EXPECT_EQ(b.docker.arguments(exec), composeExecArguments(b.shop.string(), "web", "/app", "echo hi"));
    EXPECT_EQ(b.docker.folderOf(exec), b.shop.string());

    // The status a card shows asks docker afresh; the next run sees it.
    b.docker.answer("ps", testing::psLine("web", "exited", "", 1));
    EXPECT_EQ(b.box.request(Door::Admin, "GET", "/v1/compose?root=shop").status, 200);
    const auto down =
        b.box.request(Door::Admin, "POST", "/v1/shell/runs",
                      encodeJson(ShellRunRequest{.root = "shop", .command = "ls", .service = "web"}, false));
    EXPECT_EQ(testing::errorMessage(down), "web is not running (exited): start it, then run again");
}

TEST(RootFolderLookup, AFileRootWinsOverACheckoutOfTheSameIdAndAGoneServiceIsSkipped) {
    testing::TempDir dir;
    testing::GitSandbox sandbox;
    const fs::path folder = fs::canonical(dir.path());
    const fs::path repo = fs::canonical(sandbox.makeRepo("dup"));
    auto files = FileService::create(dir / "data", FileService::Git{}, SystemClock::shared());
    auto git = std::make_shared<GitServices>(dir / "data");
    files->saveRoot({.id = "dup", .name = "dup", .path = folder.string()});
    git->reads().saveRepo({.id = "dup", .name = "dup", .path = repo.string()});
    const auto lookup = rootFolderLookup(files, git);
    EXPECT_EQ(lookup("dup"), folder);
    EXPECT_EQ(lookup("dup--nothing"), std::nullopt);
    EXPECT_EQ(lookup("other"), std::nullopt);
    files.reset();
    EXPECT_EQ(lookup("dup"), repo);
    git.reset();
    EXPECT_EQ(lookup("dup"), std::nullopt);
}

TEST(ComposeShellPlanner, AStopInsideTheContainerSignalsThePidThroughTheProjectsDocker) {
    testing::FakeDocker docker;
    testing::TempDir project;
    ComposePlan plan{.docker = docker.path(),
                     .arguments = {"compose"},
                     .directory = project.path().string(),
                     .environment = {{"PATH", "/usr/bin:/bin"}},
                     .display = "docker compose exec -T web sh -lc ls",
                     .service = "web"};
    const ShellService::ComposeRun run = composeShellRun(plan);
    EXPECT_EQ(run.docker, plan.docker);
    EXPECT_EQ(run.directory, project.path());
    EXPECT_EQ(run.display, plan.display);
    ASSERT_TRUE(run.container.pidMarker);
    EXPECT_EQ(run.container.pidMarker(std::string(kComposePIDMarker) + "77"), 77);
    EXPECT_EQ(run.container.pidMarker("77"), std::nullopt);
    ASSERT_TRUE(run.container.signalInside);
    run.container.signalInside(77, "TERM");
    ASSERT_EQ(docker.calls(), 1);
    EXPECT_EQ(docker.arguments(1), composeSignalArguments(plan.directory, "web", 77, "TERM"));
    EXPECT_EQ(docker.folderOf(1), fs::canonical(project.path()).string());
}

}  // namespace
}  // namespace tolvan
