/*
 * Exercises ComposeService against real compose files in a temporary folder, a scripted docker and
 * a clock that moves only when a test moves it. ComposeBox lays out the folders, describes the
 * host to the service and builds the service last. A test scripts docker's answer per verb, calls
 * status, plan, act or project, then checks the result or the DaemonError. The fake docker records
 * its calls, numbered from 1, so a test can also tell whether an answer was reused. A scripted
 * answer stays in force until the same verb is scripted again.
 */
#include "TolvanDaemon/compose/ComposeService.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeCommandLine.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "tests/TolvanDaemon/compose/FakeDocker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::FakeDocker;
using testing::psLine;

// The tests rely on web coming before db, and on web's mount of ./src at /srv/app, which decides
// the folder a plan runs in. db has no mount.
constexpr const char* kCompose =
    "services:\n"
    "  web:\n"
    "    image: nginx\n"
    "    volumes:\n"
    "      - ./src:/srv/app\n"
    "  db:\n"
    "    image: postgres:16\n";

// Replaces the whole file. The temporary stream closes at the end of the statement, so the service
// can read the new text on the next call.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// How the box finds the fake docker: named by TOLVAN_DOCKER, in PATH, or
// not at all.
enum class DockerFound { Named, OnPath, Missing };

// A box with the roots "shop" (a compose project) and "docs" (none), and a
// fake docker named by TOLVAN_DOCKER.
struct ComposeBox {
    // Covers the two common cases, so a plain ComposeBox has docker named by the variable. The
    // enum class does not convert to bool, so the two constructors cannot be confused.
    explicit ComposeBox(bool withDocker = true) : ComposeBox(withDocker ? DockerFound::Named : DockerFound::Missing) {}
    explicit ComposeBox(DockerFound found) {
        // Built on the canonical path, as the resolver below is, so the paths compared in the
        // tests agree even if the temporary folder is reached through a link.
        shop = fs::canonical(dir.path()) / "shop";
        fs::create_directories(shop / "src" / "lib");
        fs::create_directories(dir / "docs");
        write(shop / "compose.yaml", kCompose);
        DockerHost host;
        host.uid = ::getuid();
        host.home = "/nonexistent-home";
        // SECRET has two uses: a plan passes it on to docker, while a compose file that asks for
        // ${SECRET} does not see it. HOME is visible to compose files.
        host.environment = {{"HOME", "/h"}, {"SECRET", "s"}};
        // Without the override the search sees no PATH, only a folder of the
        // test's own, so a docker installed on this machine is never found.
        if (found == DockerFound::Named) {
            host.environment["TOLVAN_DOCKER"] = docker.path();
            host.environment["PATH"] = "/usr/bin:/bin";
        }
        // The fake docker's folder comes first, so it is met before a real docker in /usr/bin.
        if (found == DockerFound::OnPath) host.environment["PATH"] = docker.folder().string() + ":/usr/bin:/bin";
        // This folder does not exist yet. The test of the repeated search creates it and puts a
        // docker there.
        host.wellKnownFolders = {(dir / "later").string()};
        const fs::path root = fs::canonical(dir.path());
        // Built at the end because the host must be complete when it is handed over. The root is
        // captured by value, since the service calls the resolver long after this constructor
        // returns.
        service = std::make_unique<ComposeService>(
            [root](const std::string& id) -> std::optional<fs::path> {
                if (id == "shop" || id == "docs") return root / id;
                return std::nullopt;
            },
            host, clock);
    }
    // The service is declared last and so destroyed first, while the clock, the docker and the
    // folder still exist.
    testing::TempDir dir;
    fs::path shop;
    FakeDocker docker;
    FakeClock clock;
    std::unique_ptr<ComposeService> service;
};

// Runs the call and returns the DaemonError it throws, so a test can check code and message
// together. An exception of another type passes through and fails the test. If nothing is thrown,
// the failure is recorded and a placeholder error lets the caller's checks finish.
template <class Call>
DaemonError failure(Call&& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return DaemonError::internal("none");
}

TEST(ComposeService, AFolderWithoutComposeFilesAsksNoDocker) {
    ComposeBox box;
    const ComposeStatus status = box.service->status("docs");
    EXPECT_EQ(status.root, "docs");
    EXPECT_TRUE(status.files.empty());
    EXPECT_TRUE(status.services.empty());
    EXPECT_FALSE(status.live);
    EXPECT_EQ(status.problem, std::nullopt);
    // Without a compose file docker is not even started, and the status carries no problem. An
    // unknown root, by contrast, is an error.
    EXPECT_EQ(box.docker.calls(), 0);
    const DaemonError unknown = failure([&] { box.service->status("nope"); });
    EXPECT_EQ(unknown.code(), ErrorCode::NotFound);
    EXPECT_EQ(unknown.message(), "no root nope on this box");
}

TEST(ComposeService, StatusAsksDockerEveryTimeAndAPlanReusesARecentAnswer) {
    ComposeBox box;
    box.docker.answer("ps", psLine("web", "running", "", 0, 8080, 80) + psLine("db", "exited", "", 137));
    const ComposeStatus first = box.service->status("shop");
    EXPECT_TRUE(first.live);
    EXPECT_EQ(first.files, std::vector<std::string>{"compose.yaml"});
    ASSERT_EQ(first.services.size(), 2u);
    EXPECT_EQ(first.services[0].label(), "running");
    EXPECT_EQ(first.services[0].ports.size(), 1u);
    EXPECT_EQ(first.services[1].label(), "exited (137)");
    // No time has passed since the first status, yet docker is asked again: only a plan may use a
    // kept answer.
    box.service->status("shop");
    EXPECT_EQ(box.docker.calls(), 2);
    EXPECT_EQ(box.docker.arguments(2), composePSArguments(box.shop.string()));
    EXPECT_EQ(box.docker.folderOf(2), box.shop.string());
    const std::string dockerFolder = fs::path(*box.service->dockerPath()).parent_path().string();
    EXPECT_EQ(box.docker.pathOf(2), dockerFolder + ":/usr/bin:/bin:/usr/local/bin:/usr/bin");

    // The age of an answer is measured on the steady clock. One day's step of the wall clock
    // changes nothing, and after 1999 ms the plan still uses the second status.
    box.clock.stepWall(testing::kDayMillis);
    box.clock.advance(1999);
    box.service->plan("shop", box.shop, box.shop / "src" / "lib", "web", "npm test");
    EXPECT_EQ(box.docker.calls(), 2);
    // One more millisecond makes the answer 2000 ms old, which is too old, so docker is asked a
    // third time. Setting the wall clock back does not make the answer look fresh.
    box.clock.stepWall(-2 * testing::kDayMillis);
    box.clock.advance(1);
    box.service->plan("shop", box.shop, box.shop, "web", "npm test");
    EXPECT_EQ(box.docker.calls(), 3);
}

TEST(ComposeService, PlansRunInsideRunningServicesOnly) {
    ComposeBox box;
    // web is unhealthy but running, which is enough for a plan. cache is listed by docker but not
    // declared in the file, and db is the reverse.
    box.docker.answer("ps", psLine("web", "running", "unhealthy") + psLine("cache", "restarting"));
    // The working folder is translated through web's mount: src maps to /srv/app, so src/lib
    // becomes /srv/app/lib and is passed with -w.
    const ComposePlan inMount = box.service->plan("shop", box.shop, box.shop / "src" / "lib", "web", "npm test");
    EXPECT_EQ(inMount.docker, *box.service->dockerPath());
    EXPECT_EQ(inMount.directory, box.shop.string());
    EXPECT_EQ(inMount.arguments, composeExecArguments(box.shop.string(), "web", "/srv/app/lib", "npm test"));
    EXPECT_EQ(inMount.display, "docker compose exec -T -w /srv/app/lib web sh -lc 'npm test'");
    EXPECT_EQ(inMount.environment.at("TERM"), "dumb");
    EXPECT_EQ(inMount.environment.count("SECRET"), 1u);
    // The project's top folder is not under the mounted src, so there is no folder to translate
    // and -w is left out.
    const ComposePlan outside = box.service->plan("shop", box.shop, box.shop, "web", "ls");
    EXPECT_EQ(outside.display, "docker compose exec -T web sh -lc ls");
    // The display shows seven words after docker while the real call has eleven arguments, so the
    // display is for reading and is not the exact command.
    EXPECT_EQ(outside.arguments.size(), 11u);

    // db is declared but not listed, hence "not created". nope is neither declared nor listed,
    // hence NotFound. "-rm" is refused as a name, since docker would read a leading dash as an
    // option.
    const struct {
        const char* service;
        ErrorCode code;
        std::string message;
    } refusals[] = {
        {"db", ErrorCode::Needs, "db is not running (not created): start it, then run again"},
        {"cache", ErrorCode::Needs, "cache is not running (restarting): start it, then run again"},
        {"nope", ErrorCode::NotFound, "no service nope in compose.yaml"},
        {"-rm", ErrorCode::Invalid, "not a service name: -rm"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.service);
        const DaemonError e = failure([&] { box.service->plan("shop", box.shop, box.shop, r.service, "ls"); });
        EXPECT_EQ(e.code(), r.code);
        EXPECT_EQ(e.message(), r.message);
        // Both refusals for a stopped service carry the custom code, which lets a client tell them
        // from other errors without reading the text.
        if (r.code == ErrorCode::Needs) {
            EXPECT_EQ(e.customCode(), serviceDownCode);
        }
    }
    const DaemonError noCompose =
        failure([&] { box.service->plan("docs", box.dir / "docs", box.dir / "docs", "web", "ls"); });
    EXPECT_EQ(noCompose.message(),
              "no compose file in docs: a run in web needs compose.yaml (or docker-compose.yml) at its top");
}

TEST(ComposeService, DockerFailuresBecomeProblemsOrRefusals) {
    ComposeBox box;
    box.docker.answer(
        "ps", "", "Cannot connect to the Docker daemon at unix:///var/run/docker.sock. Is the docker daemon running?\n",
        1);
    // A status does not throw when docker fails. It still lists both services from the compose
    // file and puts the reason in problem.
    const ComposeStatus status = box.service->status("shop");
    EXPECT_FALSE(status.live);
    EXPECT_EQ(status.problem, "docker is not running");
    EXPECT_EQ(status.services.size(), 2u);
    // A plan cannot go on without knowing what runs, so the same failure becomes an error here.
    const DaemonError down = failure([&] { box.service->plan("shop", box.shop, box.shop, "web", "ls"); });
    EXPECT_EQ(down.code(), ErrorCode::Needs);
    EXPECT_EQ(down.message(), "docker is not running");

    // Start is carried out by docker's "up". web is declared in the file, so the action reaches
    // docker although "ps" fails, and the error names the action first.
    box.docker.answer("up", "", "Cannot connect to the Docker daemon", 1);
    const DaemonError start = failure([&] { box.service->act({"shop", "web", ComposeVerb::Start}); });
    EXPECT_EQ(start.code(), ErrorCode::Invalid);
    EXPECT_EQ(start.message(), "start web: docker is not running");
}

// A docker without the compose plugin answers every compose command as the
// docker program itself does: the command's first flag is not one of its
// own. The box says compose is missing, as it says docker is.
TEST(ComposeService, ADockerWithoutTheComposePluginIsSaidToLackCompose) {
    const std::string refusal =
        "unknown flag: --project-directory\n\nUsage:  docker [OPTIONS] COMMAND [ARG...]\n\n"
        "Run 'docker --help' for more information\n";
    ComposeBox box(DockerFound::OnPath);
    // Each verb gets the same refusal, so the result does not depend on which command the service
    // happens to run first.
    for (const char* verb : {"ps", "up", "stop", "restart", "exec"}) box.docker.answer(verb, "", refusal, 125);
    ASSERT_EQ(box.service->dockerPath(), box.docker.path());
    const ComposeStatus status = box.service->status("shop");
    EXPECT_EQ(status.problem, "docker compose is not installed");
    EXPECT_FALSE(status.live);
    ASSERT_EQ(status.services.size(), 2u);
    EXPECT_EQ(status.services[0].state, ComposeState::NotCreated);
    // extra is not declared, so only docker could tell whether it exists. As docker cannot answer,
    // the error is the missing compose and not "no service extra".
    const struct {
        const char* what;
        std::function<void()> call;
    } refused[] = {
        {"start a declared service",
         [&] {
             box.service->act({"shop", "web", ComposeVerb::Start});
         }},
        {"stop a service the files do not declare",
         [&] {
             box.service->act({"shop", "extra", ComposeVerb::Stop});
         }},
        {"run inside a service", [&] { box.service->plan("shop", box.shop, box.shop, "web", "ls"); }},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const DaemonError e = failure(r.call);
        EXPECT_EQ(e.code(), ErrorCode::Invalid);
        EXPECT_EQ(e.message(), "docker compose is not installed on this box");
    }

    // The same docker once the plugin is there.
    box.docker.answer("ps", psLine("web", "running"));
    box.docker.answer("up", "");
    // The same service object recovers on the next status, so the earlier refusal is not held
    // against this docker.
    const ComposeStatus live = box.service->status("shop");
    EXPECT_TRUE(live.live);
    EXPECT_EQ(live.problem, std::nullopt);
    EXPECT_EQ(live.services[0].label(), "running");
    // docker lists only web here. Being declared in the file is enough for db to be started.
    EXPECT_TRUE(box.service->act({"shop", "db", ComposeVerb::Start}).live);
    EXPECT_EQ(box.service->plan("shop", box.shop, box.shop, "web", "ls").service, "web");
}

TEST(ComposeService, ActionsRunForDeclaredOrListedServicesOnly) {
    ComposeBox box;
    // The override is read together with compose.yaml, and the NotFound message below names both
    // files.
    write(box.shop / "compose.override.yaml", "services:\n  web:\n    container_name: w\n");
    box.docker.answer("ps", psLine("extra", "running"));
    box.docker.answer("restart", "");
    // Fetches the list that the action then reuses. Without this call the count below would not be
    // before + 2.
    box.service->status("shop");
    const int before = box.docker.calls();
    const ComposeStatus after = box.service->act({"shop", "extra", ComposeVerb::Restart});
    // The listed containers of the status are reused, the action runs, and a
    // fresh status follows.
    EXPECT_EQ(box.docker.calls(), before + 2);
    EXPECT_EQ(box.docker.arguments(before + 1), composeVerbArguments(box.shop.string(), "extra", ComposeVerb::Restart));
    // Declared services come first and those known only to docker follow, so extra is last, after
    // web and db.
    EXPECT_EQ(after.services.back().name, "extra");

    const DaemonError missing = failure([&] { box.service->act({"shop", "nope", ComposeVerb::Stop}); });
    EXPECT_EQ(missing.code(), ErrorCode::NotFound);
    EXPECT_EQ(missing.message(), "no service nope in compose.yaml + compose.override.yaml");
    EXPECT_EQ(failure([&] {
                  box.service->act({"docs", "web", ComposeVerb::Stop});
              }).message(),
              "no compose file in docs");
    EXPECT_EQ(failure([&] {
                  box.service->act({"shop", "a b", ComposeVerb::Stop});
              }).message(),
              "not a service name: a b");
}

TEST(ComposeService, AMissingDockerIsSearchedAgainAfterAMinute) {
    ComposeBox box(false);
    // This first search finds nothing, and the minute is counted from here.
    const ComposeStatus status = box.service->status("shop");
    EXPECT_EQ(status.problem, "docker is not installed");
    EXPECT_FALSE(status.live);
    ASSERT_EQ(status.services.size(), 2u);
    EXPECT_EQ(status.services[0].name, "web");
    EXPECT_EQ(status.services[0].state, ComposeState::NotCreated);
    EXPECT_EQ(failure([&] {
                  box.service->act({"shop", "web", ComposeVerb::Start});
              }).message(),
              "docker is not installed on this box");

    // Docker now sits in a well-known folder, but the failed search is still remembered. Copying
    // the file keeps its permissions, so the copy is executable too.
    fs::create_directories(box.dir / "later");
    fs::copy_file(box.docker.path(), box.dir / "later" / "docker");
    // The minute passes on the steady side: a stepped wall clock moves it neither way.
    box.clock.stepWall(testing::kDayMillis);
    EXPECT_EQ(box.service->dockerPath(), std::nullopt);
    box.clock.stepWall(-2 * testing::kDayMillis);
    // 59,999 ms is just short of the minute and the old result stands. The next millisecond makes
    // it 60,000 and the search runs again.
    box.clock.advance(59'999);
    EXPECT_EQ(box.service->dockerPath(), std::nullopt);
    box.clock.advance(1);
    EXPECT_EQ(box.service->dockerPath(), (box.dir / "later" / "docker").string());
}

TEST(ComposeService, ProjectsAreReadAgainOnlyWhenAFileChanges) {
    ComposeBox box;
    const auto first = box.service->project(box.shop);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->services.size(), 2u);
    EXPECT_EQ(first->services[0].mounts.at(0).source, (box.shop / "src").string());

    // The .env file supplies IMAGE, and ${PWD} stands for the project's folder. ${SECRET:-none}
    // falls back to "none", although SECRET is set on the host.
    write(box.shop / ".env", "IMAGE=redis\n");
    write(box.shop / "compose.yaml",
          "services:\n  cache:\n    image: ${IMAGE}\n    working_dir: ${PWD}/w\n"
          "    container_name: ${SECRET:-none}-${HOME}\n");
    const auto edited = box.service->project(box.shop);
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->services.size(), 1u);
    EXPECT_EQ(edited->services[0].image, "redis");
    EXPECT_EQ(edited->services[0].workingDir, box.shop.string() + "/w");
    // Only the listed variables of the box are visible.
    EXPECT_EQ(edited->services[0].containerName, "none-/h");

    // Only .env changes here, so this file must count as a reason to read the project again. An
    // unset variable without a default becomes empty text.
    fs::remove(box.shop / ".env");
    EXPECT_EQ(box.service->project(box.shop)->services[0].image, "");

    // 3 << 20 is 3,145,728 bytes. A file this large is left out of files and gives no services,
    // yet a project is still returned.
    write(box.shop / "compose.yaml", std::string(3u << 20, '#'));
    const auto huge = box.service->project(box.shop);
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->files.empty());
    EXPECT_TRUE(huge->services.empty());

    // nullopt is kept for a folder with no compose file at all, unlike the oversized file above.
    fs::remove(box.shop / "compose.yaml");
    EXPECT_EQ(box.service->project(box.shop), std::nullopt);
}

}  // namespace
}  // namespace tolvan
