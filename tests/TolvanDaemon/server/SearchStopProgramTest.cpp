// The real tolvand program, busy with searches whose pattern backtracks
// without end, told to stop with SIGTERM: it ends on its own, and the
// searches end with it instead of running through their files, each answering
// that the box is stopping.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/files/TextSearcher.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/http/HttpTestClient.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Only a hang reaches this: every wait below ends on an event of the program.
constexpr int kSearchStopHangMillis = 60'000;
constexpr int kSearches = 9;
// More files per search than a search has workers: a search that ran on
// after the stop would read them all.
constexpr int kFilesPerSearch = 2 * static_cast<int>(TextSearcher::kMaxWorkers);

// Waits until something happens on `fd`; false after the hang deadline.
bool searchStopReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, kSearchStopHangMillis) == 1;
}

// One paired device per search, each within what one device may search at
// once; answers their keys.
std::vector<std::string> writeSearchingDevices(const std::filesystem::path& dataFolder) {
    DeviceStore::FileContent devices;
    std::vector<std::string> keys;
    for (int s = 0; s < kSearches; ++s) {
        const std::string id = "00000000000000c" + std::to_string(s);
        keys.push_back(DeviceKey::make(id));
        devices.devices.push_back({.id = id,
                                   .name = "Searcher " + std::to_string(s),
                                   .kind = DeviceKind::Ipad,
                                   .keyHash = DeviceStore::keyHash(keys.back()),
                                   .pairedAt = Timestamp{0}});
    }
    ensureDirectory(dataFolder, 0700);
    writeFileAtomically(dataFolder / "devices.json", encodeJson(devices, true));
    return keys;
}

TEST(SearchStopProgram, SigtermEndsTheBoxWhileRunawaySearchesRun) {
    testing::TempDir dir;
    const std::filesystem::path data = dir / "data";
    const std::filesystem::path root = dir / "work";
    const std::vector<std::string> keys = writeSearchingDevices(data);
    ensureDirectory(data / "sock", 0700);
    const std::string runaway = std::string(30000, 'a') + "!";
    for (int s = 0; s < kSearches; ++s)
        for (int f = 0; f < kFilesPerSearch; ++f)
            testing::writeTreeFile(root / ("s" + std::to_string(s)) / ("f" + std::to_string(f) + ".txt"), runaway);

    const std::uint16_t port = testing::unusedLoopbackPort();
    ASSERT_NE(port, 0);
    const int started = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(started, (data / "sock").c_str(), IN_CREATE);
    testing::ChildProgram box(TOLVAND_PROGRAM,
                              {"--host", "127.0.0.1", "--port", std::to_string(port), "--data", data.string()},
                              dir / "daemon.log");
    const auto log = [&] { return readFileIfExists(dir / "daemon.log", 1 << 20).value_or(""); };
    // The agent socket is the last listener to start.
    while (!std::filesystem::exists(data / "sock" / "agent.sock")) {
        ASSERT_TRUE(searchStopReadable(started)) << "tolvand did not start: " << log();
        char events[4096];
        [[maybe_unused]] const auto got = ::read(started, events, sizeof events);
    }
    ::close(started);
    socketClient((data / "sock" / "tolvand.sock").string())
        ->saveFileRoot({.id = "work", .name = "Work", .path = root.string()});

    // Which files of each search's folder the box has read.
    const int reads = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    std::map<int, int> searchOfWatch;
    for (int s = 0; s < kSearches; ++s)
        searchOfWatch[::inotify_add_watch(reads, (root / ("s" + std::to_string(s))).c_str(), IN_ACCESS)] = s;
    std::vector<std::set<std::string>> read(kSearches);
    const auto takeEvents = [&] {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(reads, buffer, sizeof buffer);
            if (got <= 0) return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) read[searchOfWatch[event->wd]].insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    };

    // Each search takes one folder; its clients stay connected.
    std::vector<testing::HttpTestClient> clients;
    for (int s = 0; s < kSearches; ++s) {
        const std::string body = R"({"limit":100,"query":{"caseSensitive":true,"mask":"s)" + std::to_string(s) +
                                 R"(/","regex":true,"text":"(a+)+$","wholeWord":false}})";
        clients.push_back(testing::HttpTestClient::tcp(port));
        clients.back().send(testing::HttpTestClient::requestText("POST", "/v1/files/work/search", body,
                                                                 "Authorization: Bearer " + keys[s] + "\r\n"));
    }
    const auto allSearching = [&] {
        for (const auto& files : read)
            if (files.empty()) return false;
        return true;
    };
    while (!allSearching()) {
        ASSERT_TRUE(searchStopReadable(reads)) << "the searches did not start: " << log();
        takeEvents();
    }

    ASSERT_EQ(::kill(box.pid(), SIGTERM), 0);
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, box.pid(), 0));
    ASSERT_GE(exited, 0);
    const bool ended = searchStopReadable(exited);
    ::close(exited);
    ASSERT_TRUE(ended) << "tolvand did not stop on SIGTERM: " << log();
    EXPECT_EQ(box.wait(), 0) << log();

    takeEvents();
    ::close(reads);
    for (int s = 0; s < kSearches; ++s) {
        SCOPED_TRACE(s);
        EXPECT_LT(read[s].size(), static_cast<std::size_t>(kFilesPerSearch));
        // The answers were written before the box ended and wait in the sockets.
        const testing::HttpAnswer answer = clients[s].readAnswer();
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(testing::errorMessage(answer), DaemonError::stopping().message());
    }
}

}  // namespace
}  // namespace tolvan
