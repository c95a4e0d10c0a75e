#include "Tolvanbox/DesktopBox.h"

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

TEST(DesktopBox, WindowsGetTheirOwnClientsOverOneBox) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    const auto first = box.newClient();
    const auto second = box.newClient();
    ASSERT_NE(first, second);
    Project project;
    project.id = "shared";
    project.name = "Shared";
    first->saveProject(project);
    // What one window saved, the other reads: they share the box's services.
    const auto projects = second->projects();
    EXPECT_TRUE(std::any_of(projects.begin(), projects.end(), [](const Project& p) { return p.id == "shared"; }));
}

// The Storage pane names the process whose memory it shows by the report's
// name: the desktop program's own box is not the daemon.
TEST(DesktopBox, ItsStorageReportNamesTheDesktopProgram) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    EXPECT_EQ(box.newClient()->storage().processName, "tolvanbox");
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A quit that leaves a window's client behind (a task it left suspended)
// keeps the box's services alive past the box: the symbol index files that
// wait out their quiet delay are written as the box goes all the same, so
// the next start reads them instead of walking the roots again. What that
// client does afterwards writes no index file, not even when it lets go.
TEST(DesktopBox, TheBoxWritesTheSymbolIndexFilesThatWaitWhenItGoes) {
    tolvan::testing::TempDir dir;
    const std::filesystem::path root = dir.path() / "notes";
    std::filesystem::create_directories(root);
    std::ofstream(root / "todo.txt") << "write the index\n";
    auto box = std::make_unique<DesktopBox>(dir.path() / "data");
    auto client = box->newClient();
    client->saveFileRoot(FileRoot{"notes", "Notes", root.string()});
    EXPECT_TRUE(client->definitions("notes", "index", SymbolContext{}).empty());
    box.reset();
    const std::filesystem::path file = dir.path() / "data/index/notes.bin";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string stored = fileText(file);

    std::ofstream(root / "later.txt") << "after the quit\n";
    client->rebuildIndex("notes");
    EXPECT_TRUE(client->definitions("notes", "index", SymbolContext{}).empty());
    client.reset();
    EXPECT_EQ(fileText(file), stored);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(file.parent_path()))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"notes.bin"});
}

// A window's change feed waits up to 20 s in the box; whoever shuts the
// program down ends those waits instead of sitting them out, and the calls
// made afterwards wait again.
TEST(DesktopBox, EndingTheWaitsAnswersTheChangeFeedAtOnceAndLaterCallsWaitAgain) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    const auto client = box.newClient();
    const std::int64_t generation = client->gitChanges({"shop"}, std::nullopt, std::chrono::milliseconds(0)).generation;
    const auto feed = [&] {
        return std::async(std::launch::async,
                          [&] { return client->gitChanges({"shop"}, generation, std::chrono::milliseconds(25'000)); });
    };
    auto waiting = feed();
    ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);  // it waits
    box.endWaits();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(waiting.get().repos.empty());

    auto again = feed();
    EXPECT_EQ(again.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    box.endWaits();
    EXPECT_EQ(again.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// A window that goes ends its own change feed's wait; another window's feed
// keeps waiting.
TEST(DesktopBox, EndingOneClientsWaitsLeavesTheOtherClientsWaiting) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    const auto closing = box.newClient();
    const auto staying = box.newClient();
    const std::int64_t generation =
        closing->gitChanges({"shop"}, std::nullopt, std::chrono::milliseconds(0)).generation;
    const auto feed = [&](const std::shared_ptr<TolvanClient>& client) {
        return std::async(std::launch::async, [&, client] {
            return client->gitChanges({"shop"}, generation, std::chrono::milliseconds(25'000));
        });
    };
    auto closingWait = feed(closing);
    auto stayingWait = feed(staying);
    ASSERT_EQ(closingWait.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    box.endWaits(*closing);
    ASSERT_EQ(closingWait.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(stayingWait.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    box.endWaits();
    EXPECT_EQ(stayingWait.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// Whether a process of this pid is still running: a zombie has ended.
bool desktopBoxProcessRuns(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

bool desktopBoxWithin(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A shell card follows its run with polls that wait up to 2 s in the box:
// the quit ends those waits as it ends the change feed's. A run still going
// when the box goes ends with it, even while a task the quit left behind
// still holds a client: no command outlives the program.
TEST(DesktopBox, TheQuitEndsAShellPollsWaitAndTheRunsStillGoing) {
    tolvan::testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "site");
    auto box = std::make_unique<DesktopBox>(dir.path() / "data");
    const auto client = box->newClient();
    FileRoot root;
    root.id = "site";
    root.name = "site";
    root.path = (dir.path() / "site").string();
    root = client->saveFileRoot(root);
    const ShellStatus started = client->startShellRun(
        ShellRunRequest::make(root.id, std::nullopt, "echo $$ > pid; exec sleep 30", std::nullopt, std::nullopt));
    std::string pid;
    ASSERT_TRUE(desktopBoxWithin(std::chrono::seconds(10), [&] {
        std::ifstream(dir.path() / "site" / "pid") >> pid;
        return !pid.empty() && desktopBoxProcessRuns(pid);
    }));

    const std::int64_t next = client->pollShellRun(started.id, 0, std::chrono::milliseconds(0)).next;
    auto polling = std::async(std::launch::async,
                              [&] { return client->pollShellRun(started.id, next, std::chrono::milliseconds(2'000)); });
    ASSERT_EQ(polling.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);  // it waits
    box->endWaits();
    // Well before its 2 s are up.
    ASSERT_EQ(polling.wait_for(std::chrono::milliseconds(1'000)), std::future_status::ready);
    EXPECT_EQ(polling.get().status.state, ShellState::Running);

    box.reset();
    EXPECT_TRUE(desktopBoxWithin(std::chrono::seconds(5), [&] { return !desktopBoxProcessRuns(pid); }));
}

}  // namespace
}  // namespace tolvan::ui
