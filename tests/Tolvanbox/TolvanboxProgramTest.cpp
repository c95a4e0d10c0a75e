// The real desktop program, as scripts/run starts it when a display is set,
// here on the offscreen platform with a fresh home, data folder and runtime
// folder: it paints its first window and a SIGTERM quits it cleanly.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/OwnFolders.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// The soft limit of open files in force in a process, from /proc.
std::string softOpenFileLimit(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Max open files", 0) != 0) continue;
        std::istringstream words(line.substr(std::string("Max open files").size()));
        std::string soft;
        words >> soft;
        return soft;
    }
    return "";
}

TEST(TolvanboxProgram, PaintsItsFirstWindowAndQuitsCleanlyOnSigterm) {
    tolvan::testing::TempDir dir;
    const tolvan::testing::OwnFolders own(dir.path());
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TOLVAN_REPORT_FIRST_PAINT", "1", 1);

    // Started with the common soft limit of 1,024 open files, the program
    // serves devices with the hard limit, as tolvand does (Qt's application
    // start raises it).
    rlimit inherited{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &inherited), 0);
    rlimit lowered = inherited;
    if (lowered.rlim_max == RLIM_INFINITY || lowered.rlim_max > 1024) lowered.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    tolvan::testing::ChildProgram program(TOLVANBOX_PROGRAM, {}, dir / "tolvanbox.log");
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &inherited), 0);
    const std::vector<std::string> lines = program.linesThrough("tolvanbox: first window painted");
    const auto log = [&] { return readFileIfExists(dir / "tolvanbox.log", 1 << 20).value_or(""); };
    ASSERT_FALSE(lines.empty()) << log();
    ASSERT_EQ(lines.back(), "tolvanbox: first window painted") << log();
    const std::string hard =
        inherited.rlim_max == RLIM_INFINITY ? std::string("unlimited") : std::to_string(inherited.rlim_max);
    // The box raises it as its server starts, which runs beside the first
    // paint and may come after it on a busy machine.
    std::string soft = softOpenFileLimit(program.pid());
    for (int i = 0; i < 3000 && soft != hard; ++i) {
        ::usleep(20'000);
        soft = softOpenFileLimit(program.pid());
    }
    EXPECT_EQ(soft, hard);

    // The window has loaded once its workspace is stored; a quit before that
    // has no workspace to save yet.
    const std::filesystem::path workspaces = dir / "own-data" / "tolvanbox" / "investigations";
    const auto loaded = [&] {
        std::error_code ec;
        return std::filesystem::exists(workspaces, ec) && !std::filesystem::is_empty(workspaces, ec);
    };
    for (int i = 0; i < 3000 && !loaded(); ++i) ::usleep(20'000);
    ASSERT_TRUE(loaded()) << log();

    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(program.wait(), 0) << log();
    // Nothing of the fresh window was left unsaved.
    EXPECT_EQ(log().find("not saved"), std::string::npos) << log();
}

}  // namespace
}  // namespace tolvan::ui
