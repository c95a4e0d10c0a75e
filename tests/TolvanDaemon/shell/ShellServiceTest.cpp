#include "TolvanDaemon/shell/ShellService.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/util/LongPoll.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RefusedThreads.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

// A service over one root "app" (a folder with "sub" and a ".git" inside)
// and a data folder, on a clock the test moves.
struct ShellBox {
    explicit ShellBox(std::chrono::milliseconds keepFinished = 120s) {
        std::filesystem::create_directories(root / "sub" / "deeper");
        std::filesystem::create_directories(root / ".git" / "hooks");
        std::filesystem::create_directories(dir / "outside");
        std::filesystem::create_symlink(dir / "outside", root / "out");
        makeService(keepFinished);
    }
    void makeService(std::chrono::milliseconds keepFinished = 120s) {
        service.reset();
        service = std::make_unique<ShellService>(
            dir / "data", clock, log.sink(),
            ShellService::Options{.grace = 200ms, .keepFinished = keepFinished, .shell = "/bin/sh"});
        service->setRootLookup([this](const std::string& id) -> std::optional<std::filesystem::path> {
            if (id == "app" || id == "app--fix") return root;
            if (id == "gone") return dir / "gone";
            return std::nullopt;
        });
    }

    ShellRun start(const std::string& command, std::optional<std::string> owner = std::nullopt,
                   std::optional<std::string> folder = std::nullopt, std::optional<std::int64_t> timeout = {},
                   const std::string& rootId = "app") {
        return service->start(ShellRunRequest{.root = rootId, .dir = folder, .command = command, .timeout = timeout},
                              owner);
    }
    // Polls until the run ends.
    ShellPoll finish(const Uuid& id) {
        ShellPoll poll;
        for (int i = 0; i < 20; ++i) {
            poll = service->poll(id, 1'000'000, 2000ms);
            if (!poll.status.isRunning()) break;
        }
        return service->poll(id, 0, 0ms);
    }

    testing::TempDir dir;
    std::filesystem::path root = dir / "app";
    testing::FakeClock clock;
    testing::LogLines log;
    std::unique_ptr<ShellService> service;
};

std::string refusal(const std::function<void()>& call) {
    try {
        call();
        return "started";
    } catch (const DaemonError& error) {
        return error.apiError().code + ": " + error.message();
    }
}

TEST(ShellService, ChecksTheRequestBeforeAnythingRuns) {
    ShellBox box;
    const std::string big(16384, 'x');
    const struct Case {
        const char* name;
        ShellRunRequest request;
        const char* outcome;
    } cases[] = {
        {"blank", {.root = "app", .command = "  \n\t "}, "invalid: no command to run"},
        {"16384 bytes", {.root = "app", .command = ": " + big.substr(2)}, "started"},
        {"16385 bytes",
         {.root = "app", .command = big + "x"},
         "invalid: the command is over 16 KB: put a script in a file and run that"},
        {"a NUL", {.root = "app", .command = std::string("ls\0x", 4)}, "invalid: the command has a NUL byte"},
        {"an unknown root", {.root = "nope", .command = "ls"}, "not_found: no root nope on this box"},
        {"a root whose folder is gone", {.root = "gone", .command = "ls"}, "not_found: gone's folder is gone: "},
        {"a path up", {.root = "app", .dir = "../x", .command = "ls"}, "invalid: invalid path: ../x"},
        {"an absolute path", {.root = "app", .dir = "/etc", .command = "ls"}, "invalid: invalid path: /etc"},
        {"a git folder",
         {.root = "app", .dir = "sub/.git/hooks", .command = "ls"},
         "forbidden: sub/.git/hooks is inside a git folder: files there are git's, tolvanbox does not read or write "
         "them"},
        {"a link out of the root", {.root = "app", .dir = "out", .command = "ls"}, "invalid: out is outside the root"},
        {"a folder that is not there",
         {.root = "app", .dir = "nope", .command = "ls"},
         "not_found: no folder nope in the root"},
        {"a subfolder", {.root = "app", .dir = "sub/deeper", .command = "ls"}, "started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = refusal([&] { box.service->start(c.request, std::nullopt); });
        EXPECT_EQ(got.substr(0, std::string(c.outcome).size()), c.outcome);
    }
    // Refusals remember nothing: only the two starts are there.
    EXPECT_EQ(box.service->recent({"app"}).size(), 2u);
}

TEST(ShellService, StatusOfANewRun) {
    ShellBox box;
    const struct Case {
        std::optional<std::int64_t> timeout;
        std::optional<std::string> dir;
        std::int64_t limit;
        std::optional<std::string> shownDir;
        const char* pwd;
    } cases[] = {
        {0, std::nullopt, 1, std::nullopt, ""},
        {99999, "", 3600, std::nullopt, ""},
        {std::nullopt, "sub", 600, "sub", "/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const ShellRun run = box.start("  pwd\n", std::nullopt, c.dir, c.timeout);
        EXPECT_EQ(run.status.command, "pwd");
        EXPECT_EQ(run.status.timeout, c.limit);
        EXPECT_EQ(run.status.dir, c.shownDir);
        EXPECT_EQ(run.status.startedAt, box.clock.now());
        EXPECT_EQ(run.status.service, std::nullopt);
        const ShellPoll done = box.finish(run.status.id);
        EXPECT_EQ(done.status.state, ShellState::Exited);
        ASSERT_EQ(done.lines.size(), 1u);
        EXPECT_EQ(done.lines[0].text, box.root.string() + c.pwd);
    }
}

TEST(ShellService, LimitsRunsPerOwner) {
    ShellBox box;
    for (int i = 0; i < 4; ++i) box.start("sleep 100", "pad");
    EXPECT_EQ(refusal([&] { box.start("sleep 100", "pad"); }),
              "invalid: 4 commands from this device are running on the box already: wait for one or stop it");
    for (int i = 0; i < 4; ++i) box.start("sleep 100", "phone");
    EXPECT_EQ(refusal([&] { box.start("sleep 100", "laptop"); }),
              "invalid: 8 commands from other devices are running on the box already: wait for one or stop it");
    // This computer is limited by its own runs only.
    std::vector<Uuid> mine;
    for (int i = 0; i < 8; ++i) mine.push_back(box.start("sleep 100").status.id);
    EXPECT_EQ(refusal([&] { box.start("sleep 100"); }),
              "invalid: 8 commands are running on the box already: wait for one or stop it");
    // A finished run does not count.
    box.service->cancel(mine[0]);
    EXPECT_EQ(box.finish(mine[0]).status.state, ShellState::Cancelled);
    EXPECT_EQ(refusal([&] { box.start("sleep 100"); }), "started");
}

TEST(ShellService, PollWaitsForNewsAndAnswersFinishedRunsAtOnce) {
    ShellBox box;
    const ShellRun run = box.start("echo one; read x < /dev/null; sleep 100");
    ShellPoll first = box.service->poll(run.status.id, 0, 2000ms);
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(first.from, 0);
    EXPECT_EQ(first.next, 1);

    // Nothing new: the wait runs out and the answer starts where asked.
    const auto before = std::chrono::steady_clock::now();
    const ShellPoll idle = box.service->poll(run.status.id, 1, 100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 100ms);
    EXPECT_TRUE(idle.lines.empty());
    EXPECT_EQ(idle.from, 1);
    EXPECT_EQ(idle.next, 1);
    EXPECT_TRUE(idle.status.isRunning());

    box.service->cancel(run.status.id);
    const ShellPoll ended = box.finish(run.status.id);
    EXPECT_EQ(ended.status.state, ShellState::Cancelled);
    const auto quick = std::chrono::steady_clock::now();
    box.service->poll(run.status.id, 1, 2000ms);
    EXPECT_LT(std::chrono::steady_clock::now() - quick, 1000ms);

    EXPECT_EQ(refusal([&] { box.service->poll(Uuid::random(), 0, 0ms); }),
              "not_found: no such run: it ended a while ago or the box restarted");
}

TEST(ShellService, CancelStopsRunningRunsAndForgetsFinishedOnes) {
    ShellBox box;
    box.service->cancel(Uuid::random());  // unknown: nothing
    const ShellRun done = box.start("true");
    box.finish(done.status.id);
    box.service->cancel(done.status.id);
    EXPECT_EQ(box.service->runRoot(done.status.id), std::nullopt);
    EXPECT_EQ(refusal([&] { box.service->poll(done.status.id, 0, 0ms); }),
              "not_found: no such run: it ended a while ago or the box restarted");

    const ShellRun running = box.start("sleep 100", std::nullopt, std::nullopt, {}, "app--fix");
    EXPECT_EQ(box.service->runRoot(running.status.id), "app--fix");
    box.service->cancel(running.status.id);
    EXPECT_EQ(box.service->runRoot(running.status.id), "app--fix");  // known until it ended
    EXPECT_EQ(box.finish(running.status.id).status.state, ShellState::Cancelled);
}

TEST(ShellService, APollWaitingOnARunKeepsItsNoticeWhenTheServiceLetsTheRunGo) {
    // A poll waits on the run's own notice, outside the service's lock: the
    // service may drop the run meanwhile, and the wait must still have a
    // notice to wake on, not the memory of one.
    const struct Case {
        const char* name;
        std::function<void(ShellBox&, const Uuid&)> letGo;
    } cases[] = {
        {"the service ends its runs", [](ShellBox& box, const Uuid&) { box.service->endRuns(); }},
        {"the run settles and a cancel forgets it",
         [](ShellBox& box, const Uuid& id) {
             box.service->cancel(id);
             ASSERT_EQ(box.finish(id).status.state, ShellState::Cancelled);
             box.service->cancel(id);
             ASSERT_EQ(box.service->runRoot(id), std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellBox box;
        const ShellRun run = box.start("sleep 100");
        PollLook<ShellPoll> look =
            box.service->look(run.status.id, 0, std::chrono::steady_clock::now() + 10s, std::stop_token{});
        ASSERT_FALSE(look.answer);
        ASSERT_NE(look.notice, nullptr);

        c.letGo(box, run.status.id);
        box.service.reset();

        // What the waiting poll does next: read the notice, which moved on
        // either way, so the poll looks again at once.
        EXPECT_TRUE(look.notice->wait(look.seen, std::chrono::steady_clock::now()));
        EXPECT_GT(look.notice->generation(), look.seen);
        // The look alone kept the run, and lets it go with itself. The exit
        // watch holds the run too for as long as it takes to hand over the
        // exit, which may settle the run before the watch lets go.
        const std::weak_ptr<const void> owner = look.owner;
        const auto handedOver = std::chrono::steady_clock::now() + 10s;
        while (owner.use_count() > 1 && std::chrono::steady_clock::now() < handedOver) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(owner.use_count(), 1);
        look = {};
        EXPECT_TRUE(owner.expired());
    }
}

TEST(ShellService, APollWaitingWhenTheServiceEndsItsRunsAnswersAtOnce) {
    // The box stops while a caller in its process waits for a quiet run's
    // next line: the poll answers as soon as the run is ended, not when its
    // own time is up. Its deadline is an hour away and its stop token fires
    // only if it has not answered long after: it has to be woken.
    ShellBox box;
    const ShellRun run = box.start("sleep 100");
    const auto deadline = std::chrono::steady_clock::now() + 1h;
    std::stop_source giveUp;
    // Taken before the runs end, so the poll waits whether or not its thread
    // has begun by then.
    PollLook<ShellPoll> first = box.service->look(run.status.id, 0, deadline, giveUp.get_token());
    ASSERT_FALSE(first.answer);

    std::promise<std::string> answered;
    std::thread poller([&] {
        answered.set_value(refusal([&] {
            bool looked = false;
            waitForLook(
                [&] {
                    if (!std::exchange(looked, true)) return std::move(first);
                    return box.service->look(run.status.id, 0, deadline, giveUp.get_token());
                },
                giveUp.get_token());
        }));
    });
    box.service->endRuns();
    std::future<std::string> answer = answered.get_future();
    const bool woken = answer.wait_for(60s) == std::future_status::ready;
    giveUp.request_stop();
    poller.join();
    EXPECT_TRUE(woken) << "the poll waited on a run that had ended";
    EXPECT_EQ(answer.get(), "not_found: no such run: it ended a while ago or the box restarted");
}

TEST(ShellService, ForgetsFinishedRunsAfterTwoMinutesAndBeyondThirtyTwo) {
    ShellBox box;
    const ShellRun old = box.start("true");
    box.finish(old.status.id);
    box.clock.advance(119'000);
    box.finish(box.start("true").status.id);
    EXPECT_TRUE(box.service->runRoot(old.status.id));
    box.clock.advance(2'000);
    box.finish(box.start("true").status.id);
    EXPECT_FALSE(box.service->runRoot(old.status.id));

    std::vector<Uuid> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(box.start("true").status.id);
        box.finish(ids.back());
        box.clock.advance(1);
    }
    const Uuid newest = box.start("sleep 100").status.id;
    int known = 0;
    for (const Uuid& id : ids) known += box.service->runRoot(id) ? 1 : 0;
    // 42 finished runs within two minutes: the 32 newest stay.
    EXPECT_EQ(known, 32);
    EXPECT_FALSE(box.service->runRoot(ids[7]));
    EXPECT_TRUE(box.service->runRoot(ids[8]));
    EXPECT_TRUE(box.service->runRoot(newest));
}

// The two minutes pass on the clock's steady side: a wall clock stepped a
// day forward does not forget the run, one stepped back does not keep it.
TEST(ShellService, AWallClockStepNeitherForgetsNorKeepsAFinishedRun) {
    for (const std::int64_t step : {testing::kDayMillis, -testing::kDayMillis}) {
        SCOPED_TRACE(step);
        ShellBox box;
        const ShellRun old = box.start("true");
        box.finish(old.status.id);
        box.clock.stepWall(step);
        box.clock.advance(120'000);
        box.finish(box.start("true").status.id);
        EXPECT_TRUE(box.service->runRoot(old.status.id));
        box.clock.advance(1);
        box.finish(box.start("true").status.id);
        EXPECT_FALSE(box.service->runRoot(old.status.id));
    }
}

TEST(ShellService, RemembersCommandsInAPrivateFile) {
    ShellBox box;
    box.start("make test", std::nullopt, "sub");
    box.clock.advance(10);
    box.start(" make test ", std::nullopt, "sub");
    box.start("ls", std::nullopt, std::nullopt, {}, "app--fix");
    const auto entries = box.service->recent({"app"});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].command, "make test");
    EXPECT_EQ(entries[1].at, box.clock.now());
    EXPECT_EQ(entries[0].root, "app--fix");

    const std::filesystem::path file = box.dir / "data" / "shell-recent.json";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);

    // A new service reads what the old one wrote.
    box.makeService();
    EXPECT_EQ(box.service->recent({"app--fix"}), entries);
}

TEST(ShellService, ARecentFileThatDoesNotReadIsSetAsideNotOverwritten) {
    ShellRecent sound;
    sound.add({.root = "app", .command = "ls", .at = Timestamp{0}});
    for (const testing::CorruptCase& damage : testing::corruptCases(encodeJson(sound, false))) {
        SCOPED_TRACE(damage.name);
        ShellBox box;
        const std::filesystem::path file = box.dir / "data" / "shell-recent.json";
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        testing::plantCorrupt(damage, file);
        box.makeService();
        EXPECT_EQ(box.log.naming(file), 1u);
        EXPECT_TRUE(testing::holdsPlanted(damage, file.string() + ".corrupt"));
        EXPECT_TRUE(box.service->recent({"app"}).empty());

        box.start("pwd");
        EXPECT_TRUE(testing::holdsPlanted(damage, file.string() + ".corrupt"));
        EXPECT_EQ(decodeJson<ShellRecent>(*readFileIfExists(file)).entries({"app"}).size(), 1u);
    }
}

TEST(ShellService, WithoutAPlannerNoRunTargetsAService) {
    ShellBox box;
    EXPECT_EQ(refusal([&] { box.service->start({.root = "app", .command = "ls", .service = "web"}, std::nullopt); }),
              "service_down: docker compose is not available on this box");
}

TEST(ShellService, ARunInsideAServiceRunsThePlan) {
    ShellBox box;
    std::vector<ShellService::ComposeTarget> asked;
    box.service->setComposePlanner([&](const ShellService::ComposeTarget& target) {
        asked.push_back(target);
        return ShellService::ComposeRun{.docker = "/bin/sh",
                                        .arguments = {"-c", "echo in $0", "web"},
                                        .directory = box.root,
                                        .environment = {},
                                        .display = "docker compose exec -T web sh -lc ls",
                                        .service = "web"};
    });
    const ShellRun run = box.service->start({.root = "app", .dir = "sub", .command = " ls ", .service = "web"}, "pad");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, box.root / "sub");
    EXPECT_EQ(asked[0].command, "ls");
    EXPECT_EQ(run.status.service, "web");
    EXPECT_EQ(run.status.exec, "docker compose exec -T web sh -lc ls");
    const ShellPoll done = box.finish(run.status.id);
    ASSERT_EQ(done.lines.size(), 1u);
    EXPECT_EQ(done.lines[0].text, "in web");
    EXPECT_EQ(box.service->recent({"app"}).at(0).service, "web");
}

TEST(ShellService, TheLoginShellIsAnExecutableAbsolutePath) {
    const char* old = std::getenv("SHELL");
    const std::string saved = old ? old : "";
    const passwd* user = ::getpwuid(::getuid());
    const std::string usersShell = user && user->pw_shell && user->pw_shell[0] == '/' ? user->pw_shell : "/bin/sh";
    const struct Case {
        const char* shell;
        std::string used;
    } cases[] = {
        {"/bin/sh", "/bin/sh"},
        {"sh", usersShell},                // not absolute
        {"/nonexistent/zsh", usersShell},  // not there
        {"/etc/passwd", usersShell},       // not executable
        {"/bin", usersShell},              // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell);
        ::setenv("SHELL", c.shell, 1);
        EXPECT_EQ(ShellService::loginShell(), c.used);
    }
    if (old) ::setenv("SHELL", saved.c_str(), 1);
    else ::unsetenv("SHELL");
}

// A clock that, once armed, holds the first reading another thread takes
// until the test says the service has gone (or a short deadline passes), and
// counts the readings that come after that.
class HeldClock final : public Clock {
public:
    Timestamp now() const override {
        hold();
        return Timestamp{1'700'000'000'000};
    }
    Steady::time_point steadyNow() const override {
        hold();
        return Steady::time_point(std::chrono::seconds(1000));
    }
    void arm() {
        std::scoped_lock lock(mutex_);
        armed_ = true;
    }
    // Until a reading is held; false after `within`.
    bool waitForHeld(std::chrono::milliseconds within) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return held_; });
    }
    // Tells the held reading the service has gone and waits until it is over.
    bool serviceGone(std::chrono::milliseconds within) {
        std::unique_lock lock(mutex_);
        gone_ = true;
        changed_.notify_all();
        return changed_.wait_for(lock, within, [&] { return over_; });
    }
    int readingsAfterTheServiceWent() const {
        std::scoped_lock lock(mutex_);
        return late_;
    }

private:
    void hold() const {
        std::unique_lock lock(mutex_);
        if (gone_) ++late_;
        if (!armed_ || held_ || std::this_thread::get_id() == test_) return;
        held_ = true;
        changed_.notify_all();
        // A service that waits for its runs never gets here first: the
        // deadline lets it go on.
        changed_.wait_for(lock, 300ms, [&] { return gone_; });
        if (gone_) ++late_;
        over_ = true;
        changed_.notify_all();
    }

    const std::thread::id test_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool armed_ = false;
    mutable bool held_ = false;
    mutable bool over_ = false;
    bool gone_ = false;
    mutable int late_ = 0;
};

TEST(ShellService, ARunStillHeldElsewhereReadsNothingOfTheServiceOnceItHasGone) {
    // The exit of a run is told on the process-exit thread, which holds the
    // run while it settles it. A service that ends then must wait for that
    // and for the run's own thread: once it is gone, its clock may go too.
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "app");
    const std::filesystem::path fifo = dir / "go";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    HeldClock clock;
    testing::LogLines log;
    auto service = std::make_unique<ShellService>(std::nullopt, clock, log.sink(),
                                                  ShellService::Options{.grace = 200ms, .shell = "/bin/sh"});
    service->setRootLookup([&](const std::string&) { return std::optional(dir / "app"); });
    // Both streams end (each with a partial line, so the end shows in the
    // output) before the process exits: the exit then settles the run.
    const ShellRun run = service->start(
        {.root = "app", .command = "printf o; printf e >&2; exec >&- 2>&-; read x < '" + fifo.string() + "'"},
        std::nullopt);
    std::int64_t next = 0;
    for (int i = 0; i < 20 && next < 2; ++i) next = service->poll(run.status.id, next, 2000ms).next;
    ASSERT_EQ(next, 2);

    clock.arm();
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    ASSERT_TRUE(clock.waitForHeld(10s));

    service.reset();
    ASSERT_TRUE(clock.serviceGone(10s));
    EXPECT_EQ(clock.readingsAfterTheServiceWent(), 0);
}

// A run whose output the box can get no thread to read ends at once, failed
// with the reason, instead of running for ever against a full pipe; the
// service goes on starting runs.
TEST(ShellService, ARunTheSystemGivesNoReaderThreadFailsAndItsCommandEnds) {
    ShellBox box;
    const std::filesystem::path marker = box.dir / "marker";
    ShellRun run;
    ASSERT_TRUE(testing::runWithThreadsRefused([&] {
        run = box.start("touch '" + marker.string() + "'; exec sleep 1000");
    })) << "no seccomp here";
    const ShellPoll ended = box.service->poll(run.status.id, 0, 0ms);
    EXPECT_EQ(ended.status.state, ShellState::Failed);
    EXPECT_EQ(ended.status.message, "the box could not follow the command: resource temporarily unavailable");
    const ShellPoll next = box.finish(box.start("echo fine").status.id);
    EXPECT_EQ(next.status.state, ShellState::Exited);
    ASSERT_EQ(next.lines.size(), 1u);
    EXPECT_EQ(next.lines[0].text, "fine");
}

}  // namespace
}  // namespace tolvan
