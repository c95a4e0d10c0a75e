#include "tests/support/FrozenProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/MariaDBServer.h"

namespace tolvan::frozen {
namespace {

// The state letter of each thread of a process, from /proc/<pid>/task.
std::string threadStates(pid_t pid) {
    std::string states;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream file(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size()) states += text[close + 2];
    }
    return states;
}

// A stop signal goes to one thread of a process, and the others stop only
// when that one gets to run. This process's first thread waits in vfork(), a
// wait that no stop signal ends, until its child leaves; its second thread
// would go on meanwhile. A freeze that returned once the signal was sent
// would leave that thread running, as a busy server's threads run on a loaded
// machine after kill() returned.
TEST(FrozenProcesses, ReturnsOnceEveryThreadHasStopped) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::thread([] {
            for (;;) ::pause();
        }).detach();
        if (::vfork() == 0) {
            (void)!::write(ready[1], "r", 1);
            ::usleep(300 * 1000);
            ::_exit(0);
        }
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    {
        testing::FrozenProcesses frozen(pid);
        const std::string states = threadStates(pid);
        EXPECT_EQ(states, "TT");
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A process that ends between the opening of its stat file and the reading
// of it, as processes of a busy machine do while the freeze reads /proc,
// reads as gone: the read fails with ESRCH, which must not end the freeze.
TEST(FrozenProcesses, AProcessThatEndsWhileItsStatIsReadIsGone) {
    const auto self = testing::processState("/proc/self/stat");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->state, 'R');
    EXPECT_EQ(self->parent, ::getppid());

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (;;) ::pause();
    }
    const int stat = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(stat, 0);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The open file itself, opened again through its descriptor.
    EXPECT_FALSE(testing::processState("/proc/self/fd/" + std::to_string(stat)));
    ::close(stat);
}

// A test run in the background by a shell that then ends leaves its process
// group orphaned, and the kernel sends SIGHUP and SIGCONT to every stopped
// process of a group orphaned so: a server started in the test's group
// would go on while the test has it frozen. Here a child that leads a group
// of its own starts the program and freezes it, then ends, orphaning its
// group; the program stays stopped.
TEST(FrozenProcesses, AServerStaysStoppedWhenTheGroupThatStartedItIsOrphaned) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t leader = ::fork();
    ASSERT_GE(leader, 0);
    if (leader == 0) {
        ::setpgid(0, 0);
        // Ignored, as the server handles it: it comes when this child ends.
        ::signal(SIGTERM, SIG_IGN);
        const int none = ::open("/dev/null", O_RDWR);
        const pid_t program = testing::MariaDBServer::spawnProgram({"/bin/sleep", "30"}, none, none);
        // Frozen once it runs the program, as a server is frozen once it
        // took connections.
        const std::string comm = "/proc/" + std::to_string(program) + "/comm";
        for (;;) {
            std::ifstream file(comm);
            std::string name;
            if (std::getline(file, name) && name == "sleep") break;
            ::usleep(1000);
        }
        ::kill(program, SIGSTOP);
        while (testing::processState("/proc/" + std::to_string(program) + "/stat")
                   .value_or(testing::ProcessState{})
                   .state != 'T')
            ::usleep(1000);
        (void)!::write(report[1], &program, sizeof program);
        ::_exit(0);
    }
    ::close(report[1]);
    pid_t program = 0;
    ASSERT_EQ(::read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
    ::close(report[0]);
    ::waitpid(leader, nullptr, 0);
    // The group's last tie ended: whatever the kernel sends for it was sent.
    const auto state = testing::processState("/proc/" + std::to_string(program) + "/stat");
    ::kill(program, SIGKILL);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->state, 'T');
}

// A tree three levels deep, some of it on one level: every process of it
// stops, each level found once the one above it has stopped.
TEST(FrozenProcesses, StopsEveryLevelOfATree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Each process writes its pid once it runs, then waits.
    const auto member = [&ready](const std::function<void()>& below) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        below();
        const pid_t self = ::getpid();
        (void)!::write(ready[1], &self, sizeof self);
        for (;;) ::pause();
    };
    const pid_t root = member([&] {
        member([&] { member([] {}); });
        member([] {});
    });
    ASSERT_GT(root, 0);
    std::vector<pid_t> tree;
    for (int i = 0; i < 4; ++i) {
        pid_t pid = 0;
        ASSERT_EQ(::read(ready[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
        tree.push_back(pid);
    }
    ::close(ready[0]);
    ::close(ready[1]);
    {
        testing::FrozenProcesses frozen(root);
        EXPECT_EQ(frozen.count(), 4u);
        for (const pid_t pid : tree) EXPECT_EQ(threadStates(pid), "T") << pid;
    }
    for (const pid_t pid : tree) ::kill(pid, SIGKILL);
    ::waitpid(root, nullptr, 0);
}

}  // namespace
}  // namespace tolvan::frozen
