#include "tests/support/FrozenProcesses.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvan::frozen
