#include "Tolvanbox/DesktopBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/git/GitChanges.h"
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

// A window's change feed waits up to 20 s in the box; whoever shuts the
// program down ends those waits instead of sitting them out, and the calls
// made afterwards wait again.
TEST(DesktopBox, EndingTheWaitsAnswersTheChangeFeedAtOnceAndLaterCallsWaitAgain) {
    tolvan::testing::TempDir dir;
    DesktopBox box(dir.path() / "data");
    const auto client = box.newClient();
    const std::int64_t generation = client->gitChanges({"shop"}, std::nullopt, std::chrono::milliseconds(0)).generation;
    const auto feed = [&] {
        return std::async(std::launch::async, [&] {
            return client->gitChanges({"shop"}, generation, std::chrono::milliseconds(25'000));
        });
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
    const std::int64_t generation = closing->gitChanges({"shop"}, std::nullopt, std::chrono::milliseconds(0)).generation;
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

}  // namespace
}  // namespace tolvan::ui
