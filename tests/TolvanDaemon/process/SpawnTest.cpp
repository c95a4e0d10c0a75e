/*
 * Runs real programs through Spawn::run and checks the surroundings they start in: folder,
 * environment, descriptors, signal state, process group and session. The programs mostly describe
 * themselves, by reading their own entries under /proc and printing the answer into a pipe. The
 * tests read that pipe to its end and then reap the child; reaping first could hang, since a
 * program blocked on a full pipe does not exit. Other tests cover failed starts, reaping, group
 * signals and the environment made for shells.
 */
#include "TolvanDaemon/process/Spawn.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "TolvanDaemon/process/ShellEnvironment.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Returns only when the last write end of the pipe is closed, so a background process that
// inherited it keeps this waiting. A read error other than EINTR ends the loop just like the end
// of the data.
std::string readToEnd(const FileHandle& handle) {
    std::string out;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(handle.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

std::set<int> openDescriptorSet() {
    std::set<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.') fds.insert(std::atoi(e->d_name));
    }
    // The listing itself needs a descriptor, which is in the set but is closed again before the
    // caller can use the result.
    fds.erase(::dirfd(dir));
    ::closedir(dir);
    return fds;
}

struct Ran {
    std::string out;
    std::string err;
    ExitStatus exit;
};

// The output is read to its end before the errors, so a script must not write more errors than a
// pipe holds while its output is still open.
Ran runShell(const std::string& script, Spawn::Options options = {}) {
    options.pipeOutput = true;
    options.pipeErrors = true;
    Spawn::Result r = Spawn::run("/bin/sh", {"-c", script}, options);
    Ran ran;
    ran.out = readToEnd(r.output);
    ran.err = readToEnd(r.errors);
    // An exit code lies between 0 and 255, so -2 cannot be mistaken for one if there was nothing
    // to collect.
    ran.exit = r.child->reap(true).value_or(ExitStatus{-2, false});
    return ran;
}

TEST(Spawn, ReportsAFailedStartWithThePathAndClosesEverything) {
    // Compared again after the failure: an end left open from any of the three requested pipes
    // would show up as an additional number.
    const std::set<int> before = openDescriptorSet();
    Spawn::Options options;
    options.pipeInput = options.pipeOutput = options.pipeErrors = true;
    try {
        Spawn::run("/nonexistent/tolvan-program", {}, options);
        FAIL() << "spawned a missing program";
    } catch (const Spawn::Failure& failure) {
        EXPECT_EQ(failure.code(), ENOENT);
        EXPECT_EQ(failure.path(), "/nonexistent/tolvan-program");
        EXPECT_EQ(std::string(failure.what()), std::string(std::strerror(ENOENT)) + " (/nonexistent/tolvan-program)");
    }
    EXPECT_EQ(openDescriptorSet(), before);
}

TEST(Spawn, FailsForAFolderThatDoesNotExist) {
    Spawn::Options options;
    options.folder = "/nonexistent/tolvan-folder";
    // The program itself exists on the system, so only the folder can make the start fail.
    EXPECT_THROW(Spawn::run("/bin/true", {}, options), Spawn::Failure);
}

TEST(Spawn, RunsInTheFolderWithTheGivenEnvironmentOnly) {
    testing::TempDir dir;
    Spawn::Options options;
    options.folder = dir.path();
    options.environment = Spawn::Environment{{"ONLY", "this"}};
    // The shell sets PWD, SHLVL and _ by itself, so they are filtered out; what remains must come
    // from the environment passed in.
    const Ran ran = runShell("pwd; env | grep -v '^PWD=' | grep -v '^SHLVL=' | grep -v '^_='", options);
    EXPECT_EQ(ran.out, dir.path().string() + "\nONLY=this\n");
    EXPECT_EQ(ran.exit, (ExitStatus{0, false}));
}

TEST(Spawn, TheShellRouteIntoAFolderKeepsArgumentsWhole) {
    testing::TempDir dir;
    // The kernel ends each argument in cmdline with a NUL. Turned into bars these show the
    // borders, so the literal $HOME followed by the empty argument appears as "$HOME||".
    const std::string script = "pwd; tr '\\0' '|' < /proc/$$/cmdline";
    const std::vector<std::string> args = {"-c", script, "zero", "one two", "it's", "\"q\"", "$HOME", ""};
    const std::vector<std::string> argv = Spawn::throughShell(dir.path(), "/bin/sh", args);
    ASSERT_EQ(argv.front(), "/bin/sh");
    Spawn::Options options;
    options.pipeOutput = true;
    // The first element is the program, which run takes separately, so only the rest is passed as
    // arguments.
    Spawn::Result r = Spawn::run("/bin/sh", std::vector<std::string>(argv.begin() + 1, argv.end()), options);
    // After the shell's exec the program has its own path as argument 0.
    EXPECT_EQ(readToEnd(r.output), dir.path().string() + "\n/bin/sh|-c|" + script + "|zero|one two|it's|\"q\"|$HOME||");
    EXPECT_EQ(r.child->reap(true), (ExitStatus{0, false}));
}

TEST(Spawn, LeaksNoDescriptorAndWiresUnpipedStreamsToNull) {
    // Opened without close-on-exec, as a careless library would.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // A number below 3 would be a standard stream, which the child has open anyway, and the check
    // for a leak would mean nothing.
    ASSERT_GE(leaked, 3);
    Spawn::Options options;
    options.pipeOutput = true;
    const std::string fd = std::to_string(leaked);
    // The errors are not piped, so descriptor 2 must lead to /dev/null. The cat proves the same
    // for the input: it has to meet the end at once for "end" to follow with nothing in between.
    Spawn::Result r = Spawn::run(
        "/bin/sh",
        {"-c", "[ -e /proc/$$/fd/" + fd + " ] && echo leaked || echo clean; readlink /proc/$$/fd/2; cat; echo end"},
        options);
    EXPECT_EQ(readToEnd(r.output), "clean\n/dev/null\nend\n");
    r.child->reap(true);
    ::close(leaked);
}

// A new session's leader also leads a new group, so "group" is expected in both cases and only the
// session part differs. Inside $(...) the shell's $$ still names the outer shell, the process
// being asked about.
TEST(Spawn, ChildLeadsItsOwnProcessGroupOrSession) {
    const struct Case {
        bool newSession;
        const char* expected;
    } cases[] = {
        {false, "group session-inherited"},
        {true, "group session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newSession);
        Spawn::Options options;
        options.newSession = c.newSession;
        // Fields 5 and 6 of /proc/<pid>/stat: process group and session.
        const Ran ran = runShell(
            "set -- $(cut -d' ' -f5,6 /proc/$$/stat); "
            "[ \"$1\" = $$ ] && printf group; [ \"$2\" = $$ ] && printf ' session' || printf ' session-inherited'",
            options);
        EXPECT_EQ(ran.out, c.expected);
    }
}

// The mask of one "Sig...:" line of /proc/<pid>/status.
std::uint64_t signalMask(const std::string& status, const std::string& name) {
    const std::size_t at = status.find(name + ":\t");
    // With the line missing all bits are set, so a test that expects a clear bit fails instead of
    // passing on no data.
    if (at == std::string::npos) return ~0ull;
    return std::stoull(status.substr(at + name.size() + 2, 16), nullptr, 16);
}

TEST(Spawn, StartsWithNoBlockedOrIgnoredSignal) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    // A blocked mask and an ignored signal both survive fork and exec, so the program would start
    // with them unless the spawn resets them.
    pthread_sigmask(SIG_BLOCK, &block, &old);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR1, &ignore, &previous);
    // The program reads its own status, with no shell between: a shell
    // blocks every signal for a moment around each fork, and a status read
    // in that moment would show its mask, not the one the spawn gave.
    Spawn::Options options;
    options.pipeOutput = true;
    Spawn::Result r = Spawn::run("/bin/cat", {"/proc/self/status"}, options);
    const std::string status = readToEnd(r.output);
    r.child->reap(true);
    ::sigaction(SIGUSR1, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // Signal n is bit n - 1 of the mask: SIGTERM, 15, is 0x4000.
    const auto bit = [](int sig) { return 1ull << (sig - 1); };
    EXPECT_EQ(signalMask(status, "SigBlk") & bit(SIGTERM), 0u);
    EXPECT_EQ(signalMask(status, "SigIgn") & bit(SIGUSR1), 0u);
}

TEST(Spawn, ReapsExitCodesAndSignalsOnce) {
    const struct Case {
        const char* script;
        ExitStatus expected;
    } cases[] = {
        {"exit 3", {3, false}},
        {"exit 0", {0, false}},
        {"kill -KILL $$", {SIGKILL, true}},
        {"kill -TERM $$", {SIGTERM, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Spawn::Result r = Spawn::run("/bin/sh", {"-c", c.script}, {});
        EXPECT_EQ(r.child->reap(true), c.expected);
        // The status is handed out once. A second call must return empty even when told to wait,
        // as there is no child left to wait for.
        EXPECT_EQ(r.child->reap(true), std::nullopt);
        EXPECT_EQ(r.child->reap(false), std::nullopt);
    }
}

TEST(Spawn, ReapWithoutWaitingLeavesARunningChild) {
    Spawn::Options options;
    // The open input pipe keeps cat waiting for data, so the child is certain to be running when
    // it is asked about.
    options.pipeInput = true;
    Spawn::Result r = Spawn::run("/bin/cat", {}, options);
    EXPECT_EQ(r.child->reap(false), std::nullopt);
    {
        auto lock = r.child->lock();
        EXPECT_FALSE(r.child->isReapedLocked());
    }
    r.input.close();  // cat sees the end of its input and exits
    EXPECT_EQ(r.child->reap(true), (ExitStatus{0, false}));
}

TEST(Spawn, ReadPipeTakesWhatIsThereWithoutWaiting) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FileHandle read(fds[0]);
    FileHandle write(fds[1]);
    // The pipe is empty but its writer is still open: a plain read would block here, while
    // readPipe returns no bytes and no end.
    EXPECT_EQ(Spawn::readPipe(read.fd()).bytes, "");
    EXPECT_FALSE(Spawn::readPipe(read.fd()).atEnd);
    ASSERT_EQ(::write(write.fd(), "abc", 3), 3);
    write.close();
    const Spawn::PipeRead got = Spawn::readPipe(read.fd());
    EXPECT_EQ(got.bytes, "abc");
    EXPECT_TRUE(got.atEnd);
}

TEST(SpawnDeathTest, GivesWorkingPipesToABoxWithoutStandardDescriptors) {
    // This style runs the test program anew for the death test instead of going on in a forked
    // copy, which matters if threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With 0 to 2 closed, new pipes would get just these numbers and collide with the child's
    // standard streams, so the caller's ends must lie above 2. The block runs in a process of its
    // own and tells its verdict by exit code, having no standard error left.
    EXPECT_EXIT(
        {
            ::close(0);
            ::close(1);
            ::close(2);
            Spawn::Options options;
            options.pipeInput = options.pipeOutput = options.pipeErrors = true;
            Spawn::Result r = Spawn::run("/bin/sh", {"-c", "read x; echo \"out $x\"; echo err >&2"}, options);
            const bool lifted = r.input.fd() > 2 && r.output.fd() > 2 && r.errors.fd() > 2;
            [[maybe_unused]] const ssize_t w = ::write(r.input.fd(), "in\n", 3);
            r.input.close();
            const bool ok = readToEnd(r.output) == "out in\n" && readToEnd(r.errors) == "err\n";
            r.child->reap(true);
            std::_Exit(lifted && ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Spawn, SignalsReachTheGroupOnlyWhileItsLeaderIsUncollected) {
    // The leader waits on a member; a group signal ends both.
    Spawn::Result r = Spawn::run("/bin/sh", {"-c", "sleep 30 & echo $!; wait"}, {});
    std::string member;
    std::array<char, 64> buffer{};
    // The sleeping member also holds the pipe open, so the loop stops at the newline and does not
    // wait for the end.
    while (member.find('\n') == std::string::npos) {
        const ssize_t n = ::read(r.output.fd(), buffer.data(), buffer.size());
        ASSERT_GT(n, 0);
        member.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // A pidfd turns readable when the member ends, collected or not.
    const int memberFd = static_cast<int>(::syscall(SYS_pidfd_open, std::stoi(member), 0));
    ASSERT_GE(memberFd, 0);
    EXPECT_TRUE(r.child->leadsGroup());
    EXPECT_TRUE(r.child->signal(SIGKILL, true));
    EXPECT_EQ(r.child->reap(true), (ExitStatus{SIGKILL, true}));
    pollfd ended{memberFd, POLLIN, 0};
    // The wait of 10 s is shorter than the member's 30 s sleep, so a member that simply ran out
    // cannot pass for a killed one.
    EXPECT_EQ(::poll(&ended, 1, 10'000), 1) << "the member outlived its group's kill";
    ::close(memberFd);

    // Once collected, the leader's id may be anyone's: nothing is sent.
    EXPECT_FALSE(r.child->leadsGroup());
    EXPECT_FALSE(r.child->signal(SIGKILL, true));
    EXPECT_FALSE(r.child->signal(SIGKILL, false));
}

TEST(ShellEnvironment, KeepsTheBoxEnvironmentWithoutPagersOrPrompts) {
    // PAGER and TERM are given here with other values to show that they are replaced, while HOME
    // passes through.
    const Spawn::Environment env =
        shellEnvironment({{"HOME", "/home/x"}, {"TERM", "xterm-256color"}, {"PAGER", "less"}});
    EXPECT_EQ(env, (Spawn::Environment{{"GIT_PAGER", "cat"},
                                       {"GIT_TERMINAL_PROMPT", "0"},
                                       {"HOME", "/home/x"},
                                       {"PAGER", "cat"},
                                       {"TERM", "dumb"}}));
    // Comparing addresses shows that the form without arguments returns the same object again, not
    // a fresh copy.
    EXPECT_EQ(&shellEnvironment(), &shellEnvironment());
    EXPECT_EQ(shellEnvironment().at("TERM"), "dumb");
}

}  // namespace
}  // namespace tolvan
