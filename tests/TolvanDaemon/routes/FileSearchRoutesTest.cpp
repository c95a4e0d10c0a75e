// Find in files against patterns that backtrack without end, over the device
// door (a paired device on TCP) of a running box.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/TextMatcher.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/files/TextSearcher.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/OnceFlag.h"

namespace tolvan {
namespace {

using testing::HttpTestClient;
using testing::RunningBox;
using Door = RunningBox::Door;

// One line that sends "(a+)+$" into backtracking without end.
const std::string kRunawayLine = std::string(30000, 'a') + "!";
const char* const kRunawaySearch =
    R"({"limit":100,"query":{"caseSensitive":true,"mask":"","regex":true,"text":"(a+)+$","wholeWord":false}})";

// Waits until a file in `folder` is read (by the searcher), or a minute.
class ReadWatch {
public:
    explicit ReadWatch(const std::filesystem::path& folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_ACCESS);
    }
    ~ReadWatch() { ::close(fd_); }
    bool waitForRead() {
        pollfd fd{fd_, POLLIN, 0};
        return ::poll(&fd, 1, 60'000) == 1;
    }

private:
    int fd_;
};

TEST(FileSearchRoutes, ARunawayPatternNamesItsFileAndKeepsTheOtherHits) {
    RunningBox box;
    const std::filesystem::path root = box.dir / "work";
    testing::writeTreeFile(root / "deep/slow.txt", kRunawayLine);
    testing::writeTreeFile(root / "b/hit.txt", "aaa\nbbb\n");
    testing::writeTreeFile(root / "notes.md", "x\naa\n");
    LocalClient(*box.services).saveFileRoot({.id = "work", .name = "Work", .path = root.string()});

    const auto answer = box.request(Door::Device, "POST", "/v1/files/work/search", kRunawaySearch);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const auto result = decodeJson<TextSearchResult>(answer.body);
    EXPECT_EQ(result.error, "the pattern took too long on deep/slow.txt");
    std::vector<std::string> paths;
    for (const auto& file : result.files) paths.push_back(file.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"b/hit.txt", "notes.md"}));
    EXPECT_EQ(result.searched, 3);
    EXPECT_FALSE(result.truncated);

    // An answer without trouble carries no error key at all.
    const auto plain = box.request(Door::Device, "POST", "/v1/files/work/search",
                                   R"({"limit":100,"query":{"caseSensitive":true,"mask":"","regex":false,)"
                                   R"("text":"bbb","wholeWord":false}})");
    ASSERT_EQ(plain.status, 200) << plain.body;
    EXPECT_FALSE(parseJson(plain.body).contains("error")) << plain.body;
}

TEST(FileSearchRoutes, AClientThatGoesAwayStopsItsSearch) {
    testing::TempDir fixture;
    const std::filesystem::path root = fixture / "work";
    testing::writeTreeFile(root / "slow.txt", kRunawayLine);
    testing::OnceFlag entered, ended;
    std::atomic<bool> canceled = false;
    // The box's searcher with no time limit on the match: only the request's
    // stop can end this search.
    RunningBox box([&](Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services) {
        registerBoxRoutes(listener, v1, services);
        v1.post("/unlimited-search", [&](RequestContext& context) {
            const TextMatcher matcher(TextQuery{"(a+)+$", true, false, true, ""}, 0);
            entered.set();
            try {
                TextSearcher::search("work", root.string(), {"slow.txt"}, matcher, 100, context.stopToken());
            } catch (const std::system_error& e) {
                canceled = e.code() == std::errc::operation_canceled;
            }
            ended.set();
            return jsonResponse(Json::object());
        });
    });

    ReadWatch watch(root);
    auto client = std::make_unique<HttpTestClient>(HttpTestClient::tcp(box.port));
    client->send(
        HttpTestClient::requestText("POST", "/v1/unlimited-search", "{}", "Authorization: Bearer " + box.key + "\r\n"));
    ASSERT_TRUE(entered.wait());
    ASSERT_TRUE(watch.waitForRead());  // the file is read: its scan is under way
    client.reset();
    ASSERT_TRUE(ended.wait());
    EXPECT_TRUE(canceled);
    // The box serves the device's next requests.
    EXPECT_EQ(box.request(Door::Device, "GET", "/v1/files/roots").status, 200);
}

}  // namespace
}  // namespace tolvan
