#include "TolvanDaemon/shell/ShellJob.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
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
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/util/LongPoll.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

ShellStatus runningStatus(std::int64_t timeout = 600) {
    ShellStatus status;
    status.id = Uuid::random();
    status.root = "app";
    status.command = "test";
    status.timeout = timeout;
    return status;
}

// Under the box's own keeper, as the box starts its runs.
ShellJob::Launch shellLaunch(const std::string& script) {
    ShellJob::Launch launch;
    launch.program = "/bin/sh";
    launch.arguments = {"-c", script};
    launch.environment = {{"PATH", "/usr/bin:/bin"}};
    launch.keeper = TOLVAND_PROGRAM;
    return launch;
}

// Follows the run as a card does until it ends; fails after 20 s.
ShellRun finish(const ShellJob& job) {
    const auto giveUp = ShellJob::Steady::now() + 20s;
    while (ShellJob::Steady::now() < giveUp) {
        const ShellPoll poll = job.poll(job.run().output.count, ShellJob::Steady::now() + 2s);
        if (!poll.status.isRunning()) return job.run();
    }
    ADD_FAILURE() << "the run did not end";
    return job.run();
}

// Waits for the first line of output and answers it.
std::string firstLine(const ShellJob& job) {
    const ShellPoll poll = job.poll(0, ShellJob::Steady::now() + 10s);
    return poll.lines.empty() ? std::string() : poll.lines[0].text;
}

std::vector<std::string> texts(const ShellOutput& output) {
    std::vector<std::string> out;
    for (const ShellLine& line : output.lines()) out.push_back(std::string(line.err ? "err " : "out ") + line.text);
    return out;
}

// Whether the process ends within 10 s (a pidfd turns readable then,
// whoever its parent is).
bool ends(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return true;  // gone already
    pollfd ended{fd, POLLIN, 0};
    const bool done = ::poll(&ended, 1, 10'000) == 1;
    ::close(fd);
    return done;
}

std::shared_ptr<ShellJob> started(const std::string& script, ShellJob::Launch launch = {}) {
    auto job = std::make_shared<ShellJob>(runningStatus(), SystemClock::shared());
    ShellJob::Launch base = shellLaunch(script);
    base.container = std::move(launch.container);
    base.grace = launch.grace;
    base.timeLimit = launch.timeLimit;
    base.folder = launch.folder;
    job->launch(std::move(base));
    return job;
}

TEST(ShellJob, CutsBothStreamsIntoCleanedLines) {
    const struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> lines;
    } cases[] = {
        {"no final line feed", "printf a", {"out a"}},
        {"a line split over three reads",
         "printf hel; sleep 0.05; printf 'lo\\nwor'; sleep 0.05",
         {"out hello", "out wor"}},
        {"empty lines count", "printf '\\n\\nx\\n'", {"out ", "out ", "out x"}},
        {"standard error is marked", "echo one; echo two >&2", {"out one", "err two"}},
        {"colours and redraws are cleaned", "printf '\\033[31mred\\033[0m\\n10%%\\r100%%\\n'", {"out red", "out 100%"}},
        {"invalid UTF-8 is repaired, not dropped", "printf 'ok\\377\\n'", {"out ok\xef\xbf\xbd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShellRun run = finish(*started(c.script));
        // The two streams are read as they come: compare each in its order.
        std::vector<std::string> got = texts(run.output);
        std::vector<std::string> want = c.lines;
        std::stable_sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
        EXPECT_EQ(got, want);
        EXPECT_EQ(run.status.state, ShellState::Exited);
        EXPECT_EQ(run.status.exitCode, 0);
        EXPECT_TRUE(run.status.durationMs.has_value());
    }
}

TEST(ShellJob, ALineWithoutLineFeedIsCutEvery64KiB) {
    const ShellRun run = finish(*started("head -c 70000 /dev/zero | tr '\\0' x"));
    const std::vector<ShellLine> lines = run.output.lines();
    ASSERT_EQ(lines.size(), 2u);
    // Each piece is then clipped by the output's own line limit.
    EXPECT_EQ(lines[0].text, std::string(4096, 'x') + " \u2026 (61440 more bytes)");
    EXPECT_EQ(lines[1].text, std::string(4096, 'x') + " \u2026 (368 more bytes)");
}

TEST(ShellJob, AFastPrinterKeepsWhatAppendingEveryLineKeeps) {
    // Reads of a fast printer hold many tails' worth of lines; the ones a
    // read's own later lines push out are only counted. The kept output and
    // its counts must not tell.
    const struct Case {
        const char* name;
        const char* script;
        std::function<std::string(int)> line;
        int lines;
    } cases[] = {
        {"numbers", "seq 1 300000", [](int i) { return std::to_string(i + 1); }, 300000},
        // The run's first read then holds far more than the output keeps.
        {"numbers in one write",
         "f=$(mktemp) && seq 1 130000 > \"$f\" && dd if=\"$f\" bs=2M count=1 status=none; rm -f \"$f\"",
         [](int i) { return std::to_string(i + 1); }, 130000},
        {"coloured lines", "seq 1 60000 | sed 's/.*/\x1b[32m&\x1b[0m/'", [](int i) { return std::to_string(i + 1); },
         60000},
        {"long lines are clipped", "head -c 2000000 /dev/zero | tr '\\0' y | fold -w 5000",
         [](int) { return std::string(5000, 'y'); }, 400},
        // Printed into a file first, so that reads come whole from a full pipe.
        {"short lines with a long one now and then",
         "f=$(mktemp) && awk 'BEGIN { s = sprintf(\"%4300s\", \"\"); gsub(/ /, \"z\", s);"
         " for (i = 0; i < 400000; i++) print substr(s, 1, i % 70001 == 5 ? 4000 + i % 300 : i % 40) }' > \"$f\""
         " && cat \"$f\"; rm -f \"$f\"",
         [](int i) { return std::string(i % 70001 == 5 ? 4000 + i % 300 : i % 40, 'z'); }, 400000},
        {"numbers with a coloured one now and then",
         "f=$(mktemp) && seq 1 1000000 | sed '0~400000s/.*/\x1b[1m&\x1b[0m/' > \"$f\" && cat \"$f\"; rm -f \"$f\"",
         [](int i) { return std::to_string(i + 1); }, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShellLine> expected;
        for (int i = 0; i < c.lines; ++i) expected.push_back(ShellLine{c.line(i), false});
        const ShellRun run = finish(*started(c.script));
        EXPECT_EQ(run.status.state, ShellState::Exited);
        const ShellOutput want = ShellOutput::fromLines(expected);
        EXPECT_EQ(run.output.count, want.count);
        EXPECT_EQ(run.output.cutLines, want.cutLines);
        EXPECT_EQ(run.output.cutBytes, want.cutBytes);
        EXPECT_EQ(run.output.head, want.head);
        EXPECT_EQ(run.output.lines(), want.lines());
    }
}

TEST(ShellJob, LinesOfAFastReadShowWhileTheCommandIsQuietAfterIt) {
    // One write of 120 KB reaches the job whole: a fast printer's read, which
    // the job holds back to cut with the next ones. The command then waits,
    // and the held lines must not wait with it.
    const struct Case {
        const char* name;
        const char* redirect;
        bool err;
    } cases[] = {{"standard output", "", false}, {"standard error", " >&2", true}};
    tolvan::testing::TempDir dir;
    std::string text;
    for (int i = 0; i < 1500; ++i) text += std::string(75, 'q') + std::to_string(10000 + i) + "\n";
    writeFileAtomically(dir.path() / "lines", text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto job =
            started("cat lines" + std::string(c.redirect) + "; exec sleep 60", ShellJob::Launch{.folder = dir.path()});
        const auto giveUp = ShellJob::Steady::now() + 10s;
        ShellPoll poll;
        while (ShellJob::Steady::now() < giveUp && job->run().output.count < 1500)
            poll = job->poll(job->run().output.count, giveUp);
        const ShellRun run = job->run();
        EXPECT_TRUE(run.status.isRunning());
        ASSERT_EQ(run.output.count, 1500);
        const std::vector<ShellLine> lines = run.output.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, std::string(75, 'q') + "11499");
        EXPECT_EQ(lines.back().err, c.err);
    }
}

TEST(ShellJob, LinesOfATrickleAfterAFastBurstShowWhileItTrickles) {
    // One process prints 4 MB at full speed, then at once an empty line
    // every tenth of a millisecond or less: the reader's pauses keep finding
    // lines, so it goes on reading as for a fast printer. The trickle would
    // take longer than the test waits to fill a long cut, and its lines must
    // show while it trickles.
    const auto job = started(
        "exec perl -e 'print \"a\" x 79, \"\\n\" for 1 .. 50000; $| = 1;"
        " for (1 .. 1000000) { print \"\\n\"; select(undef, undef, undef, 0.00002) }'");
    const auto giveUp = ShellJob::Steady::now() + 10s;
    bool ticked = false;
    while (!ticked && ShellJob::Steady::now() < giveUp) {
        job->poll(job->run().output.count, giveUp);
        const std::vector<ShellLine> lines = job->run().output.lines();
        ticked = !lines.empty() && lines.back().text.empty();
    }
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(job->run().status.isRunning());
    job->stop(ShellState::Cancelled, 1s);
    EXPECT_EQ(finish(*job).status.state, ShellState::Cancelled);
}

TEST(ShellJob, RunsInItsOwnProcessGroupWithOnlyItsStandardStreams) {
    const ShellRun run =
        finish(*started("set -- $(cut -d' ' -f5 /proc/$$/stat); [ \"$1\" = $$ ] && echo leads; "
                        "ls /proc/$$/fd"));
    EXPECT_EQ(texts(run.output), (std::vector<std::string>{"out leads", "out 0", "out 1", "out 2"}));
}

TEST(ShellJob, CancelEndsTheWholeGroupAsCancelled) {
    auto job = started("sleep 100 & echo $!; wait");
    const pid_t member = std::stoi(firstLine(*job));
    job->stop(ShellState::Cancelled, 3s);
    job->stop(ShellState::TimedOut, 3s);  // the first stop wins
    const ShellRun run = finish(*job);
    EXPECT_EQ(run.status.state, ShellState::Cancelled);
    EXPECT_EQ(run.status.signal, SIGTERM);
    EXPECT_TRUE(ends(member));
}

TEST(ShellJob, ARunThatIgnoresTermIsKilledAfterTheGrace) {
    auto job = started("trap '' TERM; echo ready; sleep 100 & echo $!; wait; wait");
    ASSERT_EQ(firstLine(*job), "ready");
    const ShellPoll second = job->poll(1, ShellJob::Steady::now() + 10s);
    ASSERT_EQ(second.lines.size(), 1u);
    const pid_t member = std::stoi(second.lines[0].text);
    job->stop(ShellState::Cancelled, 200ms);
    const ShellRun run = finish(*job);
    EXPECT_EQ(run.status.state, ShellState::Cancelled);
    EXPECT_EQ(run.status.signal, SIGKILL);
    EXPECT_TRUE(ends(member));
}

TEST(ShellJob, TheTimeLimitStopsTheRunAsTimedOut) {
    ShellJob::Launch limits;
    limits.timeLimit = 200ms;
    limits.grace = 200ms;
    const ShellRun late = finish(*started("echo start; sleep 100", limits));
    EXPECT_EQ(late.status.state, ShellState::TimedOut);
    EXPECT_EQ(late.status.signal, SIGTERM);
    EXPECT_EQ(texts(late.output), (std::vector<std::string>{"out start"}));

    limits.timeLimit = 10s;
    const ShellRun early = finish(*started("exit 4", limits));
    EXPECT_EQ(early.status.state, ShellState::Exited);
    EXPECT_EQ(early.status.exitCode, 4);
}

TEST(ShellJob, ABackgroundProcessHoldingThePipesDoesNotHoldTheRun) {
    auto job = started("sleep 100 & echo $!; exit 3");
    const pid_t member = std::stoi(firstLine(*job));
    const ShellRun run = finish(*job);
    EXPECT_EQ(run.status.state, ShellState::Exited);
    EXPECT_EQ(run.status.exitCode, 3);
    ::kill(member, SIGKILL);
}

TEST(ShellJob, AStopAfterTheExitChangesNothing) {
    auto job = started("sleep 100 & echo $!; exit 3");
    const pid_t member = std::stoi(firstLine(*job));
    const pid_t pid = job->pid();
    // The exit is known (its code is set) while the pipes are still held.
    const auto giveUp = ShellJob::Steady::now() + 10s;
    while (!job->status().exitCode && ShellJob::Steady::now() < giveUp) std::this_thread::yield();
    job->stop(ShellState::Cancelled, 100ms);
    const ShellRun run = finish(*job);
    EXPECT_EQ(run.status.state, ShellState::Exited);
    EXPECT_EQ(run.status.exitCode, 3);
    // The leader is collected: its group's id is no longer signalled.
    ::kill(-pid, SIGKILL);
    ::kill(member, SIGKILL);
}

TEST(ShellJob, AProgramThatDoesNotStartFails) {
    auto job = std::make_shared<ShellJob>(runningStatus(), SystemClock::shared());
    ShellJob::Launch launch;
    launch.program = "/nonexistent/login-shell";
    job->launch(launch);
    const ShellStatus status = job->status();
    EXPECT_EQ(status.state, ShellState::Failed);
    EXPECT_EQ(status.durationMs, 0);
    ASSERT_TRUE(status.message);
    EXPECT_EQ(status.message->rfind("/nonexistent/login-shell did not start: ", 0), 0u) << *status.message;
    EXPECT_EQ(status.summary(), *status.message);
    EXPECT_TRUE(job->endedAt().has_value());
}

TEST(ShellJob, EndsAtTheClocksTime) {
    testing::FakeClock clock;
    auto job = std::make_shared<ShellJob>(runningStatus(), clock);
    job->launch(shellLaunch("true"));
    finish(*job);
    EXPECT_EQ(job->endedAt(), clock.now());
}

// What a compose run's stop sends inside the container.
struct ContainerSignals {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> sent;

    ShellJob::Container container() {
        ShellJob::Container c;
        c.pidMarker = [](std::string_view line) -> std::optional<std::int64_t> {
            constexpr std::string_view marker = "\x01tolvan-pid ";
            if (line.substr(0, marker.size()) != marker) return std::nullopt;
            return std::stoll(std::string(line.substr(marker.size())));
        };
        c.signalInside = [this](std::int64_t pid, std::string_view signal) {
            std::scoped_lock lock(mutex);
            sent.push_back(std::to_string(pid) + " " + std::string(signal));
            changed.notify_all();
        };
        return c;
    }
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 10s, [&] { return sent.size() >= count; });
        return sent;
    }
};

TEST(ShellJob, AComposeRunHidesItsMarkerAndIsStoppedInsideTheContainer) {
    ContainerSignals inside;
    ShellJob::Launch launch;
    launch.container = inside.container();
    launch.grace = 300ms;
    auto job = started("printf '\\001tolvan-pid 42\\n'; echo shown; trap '' TERM; sleep 100 & wait; wait", launch);
    EXPECT_EQ(firstLine(*job), "shown");
    job->stop(ShellState::Cancelled, 300ms);
    EXPECT_EQ(inside.waitFor(1), (std::vector<std::string>{"42 TERM"}));
    const ShellRun run = finish(*job);
    EXPECT_EQ(run.status.state, ShellState::Cancelled);
    EXPECT_EQ(run.status.signal, SIGKILL);
    EXPECT_EQ(inside.waitFor(2), (std::vector<std::string>{"42 TERM", "42 KILL"}));
    EXPECT_EQ(texts(run.output), (std::vector<std::string>{"out shown"}));
}

TEST(ShellJob, AFirstLineThatIsNoMarkerIsShown) {
    ContainerSignals inside;
    ShellJob::Launch launch;
    launch.container = inside.container();
    const ShellRun run = finish(*started("echo hello; printf '\\001tolvan-pid 7\\n'", launch));
    EXPECT_EQ(texts(run.output), (std::vector<std::string>{"out hello", "out tolvan-pid 7"}));
}

// Whether a process of that id exists, a zombie included.
bool exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The zombies this process has not collected.
std::vector<pid_t> ownZombies() {
    std::vector<pid_t> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        try {
            stat = readFileIfExists(entry.path() / "stat", 4096).value_or("");
        } catch (const std::exception&) {
            // Another test's process ended between the listing and the read:
            // a zombie of ours stays until it is collected.
            continue;
        }
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && state == 'Z' &&
            parent == ::getpid())
            out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

// A stop ends every process the run started, also those that left its
// process group and session (setsid, a daemon forked twice, one that
// ignores SIGTERM), and leaves no zombie behind.
TEST(ShellJob, AStopEndsEveryProcessTheRunStarted) {
    testing::TempDir dir;
    ShellJob::Launch launch;
    launch.folder = dir.path();
    auto job = started(
        "setsid sh -c 'echo $$ > a; exec sleep 300' & "
        "(setsid sh -c 'echo $$ > b; exec sleep 300' &); "
        "setsid sh -c 'trap \"\" TERM; echo $$ > c; exec sleep 300' & "
        "while [ ! -s a ] || [ ! -s b ] || [ ! -s c ]; do sleep 0.01; done; echo ready; wait",
        launch);
    ASSERT_EQ(firstLine(*job), "ready");
    std::vector<pid_t> started;
    for (const char* file : {"a", "b", "c"}) started.push_back(std::stoi(*readFileIfExists(dir / file)));
    job->stop(ShellState::Cancelled, 300ms);
    const ShellRun run = finish(*job);
    EXPECT_EQ(run.status.state, ShellState::Cancelled);
    EXPECT_EQ(run.status.signal, SIGTERM);
    for (const pid_t pid : started) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(exists(pid));
        ::kill(pid, SIGKILL);
    }
    EXPECT_EQ(ownZombies(), std::vector<pid_t>{});
}

TEST(ShellJob, APollOfAnEndedJobAnswersAtOnce) {
    // Its owner ends the job while a poll waits for the next line of a quiet
    // run, or just before a poll looks: either way nothing will change any
    // more, so the poll answers now instead of waiting out its hour. Its stop
    // token fires only if it has not answered long after.
    for (const bool endFirst : {false, true}) {
        SCOPED_TRACE(endFirst ? "ended before the poll looks" : "ended while the poll waits");
        const auto job = started("sleep 100");
        std::stop_source giveUp;
        const auto deadline = ShellJob::Steady::now() + 1h;
        // Taken before the end, so the poll waits whether or not its thread
        // has begun by then.
        PollLook<ShellPoll> first = job->look(0, deadline, giveUp.get_token());
        ASSERT_FALSE(first.answer);
        if (endFirst) job->end();
        std::promise<ShellPoll> answered;
        std::thread poller([&] {
            bool looked = false;
            answered.set_value(waitForLook(
                [&] {
                    if (!endFirst && !std::exchange(looked, true)) return std::move(first);
                    return job->look(0, deadline, giveUp.get_token());
                },
                giveUp.get_token()));
        });
        if (!endFirst) job->end();
        std::future<ShellPoll> answer = answered.get_future();
        const bool woken = answer.wait_for(60s) == std::future_status::ready;
        giveUp.request_stop();
        poller.join();
        EXPECT_TRUE(woken) << "the poll waited on a job that had ended";
        EXPECT_EQ(answer.get().lines.size(), 0u);
    }
}

TEST(ShellJob, AJobThatGoesWhileRunningTakesItsGroupWithIt) {
    auto job = started("sleep 100 & echo $!; wait");
    const pid_t member = std::stoi(firstLine(*job));
    job.reset();
    EXPECT_TRUE(ends(member));
}

TEST(ShellJob, AnErrorLineWrittenAfterAnOutputLineComesAfterItWhenTheErrorStreamEndsFirst) {
    // The error stream closes at once while the output stays open: its end
    // is cut as soon as it is read, and must not overtake the output line
    // read in the same wake and still held.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const ShellRun run = finish(*started("echo hi; echo oops >&2; exec 2>&-; sleep 0.05"));
        EXPECT_EQ(texts(run.output), (std::vector<std::string>{"out hi", "err oops"}));
    }
}

}  // namespace
}  // namespace tolvan
