/*
 * Tests how the window's recent list reaches the box. Each recording changes the list in the
 * window at once, and the store follows after 400 ms without another recording, so tests advance a
 * fake clock and drain before counting setRecent calls. Stores go out one at a time and carry the
 * whole list, newest first, merged with entries other windows have written.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

// The first argument of a setRecent call is the array of entries. at() throws when an argument or
// an id is absent, so a malformed call fails the test.
std::vector<std::string> sentIds(const tolvan::testing::FakeCall& call) {
    std::vector<std::string> ids;
    for (const auto& item : call.args.at(0)) ids.push_back(item.at("id").get<std::string>());
    return ids;
}

TEST(AppModelRecent, ABurstOfRecordingsIsStoredOnceWithTheLastList) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    model->recent().noteTable("pg", "public", "items");
    // Stays inside the 400 ms, and the next recordings start the wait again. The store is
    // therefore due 700 ms after the first recording: 300 + 399 finds none sent, and one more
    // millisecond sends it.
    h.clock.advance(std::chrono::milliseconds(300));
    h.drain();
    model->recent().noteFile("site", "a/b.txt");
    model->recent().noteTable("pg", "public", "items");  // again: moved to the front, kept once
    h.clock.advance(std::chrono::milliseconds(399));
    h.drain();
    EXPECT_EQ(h.client->callCount("setRecent"), 0u);
    h.clock.advance(std::chrono::milliseconds(1));
    h.drain();
    ASSERT_EQ(h.client->callCount("setRecent"), 1u);
    const auto call = h.client->calls("setRecent")[0];
    EXPECT_EQ(sentIds(call), (std::vector<std::string>{"table:pg:public.items", "file:site:a/b.txt"}));
    EXPECT_EQ(call.args.at(1), "shop");
}

TEST(AppModelRecent, AStoreNeverOvertakesTheOneBeforeIt) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    // Holds back the answer to the first store, so it is still under way when the second one falls
    // due.
    h.client->deferNext("setRecent");
    model->recent().noteFile("site", "first");
    h.clock.advance(std::chrono::milliseconds(400));
    h.drain();
    ASSERT_EQ(h.client->waiting("setRecent"), 1u);
    model->recent().noteFile("site", "second");
    // The second wait is over here, so from now on just the unanswered first store keeps the
    // second from being sent.
    h.clock.advance(std::chrono::milliseconds(400));
    h.drain();
    EXPECT_EQ(h.client->callCount("setRecent"), 1u);  // waits for the first answer
    h.client->release("setRecent");
    h.drain();
    ASSERT_EQ(h.client->callCount("setRecent"), 2u);
    EXPECT_EQ(sentIds(h.client->calls("setRecent")[1]).front(), "file:site:second");
}

TEST(AppModelRecent, StoresKeepOtherWindowsEntriesAndLeaveRemovedOnesOut) {
    WindowHarness h;
    h.seedShop();
    RecentItem elsewhere;
    elsewhere.id = "file:site:from-the-laptop";
    elsewhere.kind = RecentItem::Kind::File;
    elsewhere.openedAt = Timestamp::fromMillis(5);
    RecentItem gone;
    gone.id = "workspace:" + h.work.text();
    gone.kind = RecentItem::Kind::Workspace;
    gone.openedAt = Timestamp::fromMillis(4);
    // The box's list holds one entry this window has not seen and one for the workspace deleted
    // below. A store must keep the first and must not bring the second back.
    h.client->answerAlways("recent", std::vector<RecentItem>{elsewhere, gone});
    auto model = h.makeWindow();
    h.open(*model);
    model->recent().setItems({});                       // this window read the list before the laptop wrote
    h.run(model->switching().deleteWorkspace(h.work));  // removes the workspace's entry here
    h.clock.advance(std::chrono::milliseconds(400));
    h.drain();
    // The last store is the one examined, so the test does not depend on how many the deletion and
    // the wait cause.
    ASSERT_GE(h.client->callCount("setRecent"), 1u);
    const auto ids = sentIds(h.client->calls("setRecent").back());
    EXPECT_NE(std::find(ids.begin(), ids.end(), elsewhere.id), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), gone.id), ids.end());
}

TEST(AppModelRecent, EntriesUseLoadedNamesElseIds) {
    WindowHarness h;
    auto model = h.makeWindow();
    DBConnection orders;
    orders.id = "pg";
    orders.name = "Orders";
    model->projectList().setAllConnections({orders});
    // A query of nothing but white space is not recorded.
    model->recent().noteQuery("pg", "  \n ");
    EXPECT_TRUE(model->recent().items().empty());
    model->recent().noteQuery("pg", "select 1");
    model->recent().noteQuery("gone", "select 2");
    // The newest entry comes first, so index 0 is the query on "gone", which has no loaded
    // connection and shows its id, and index 1 shows the name "Orders".
    ASSERT_EQ(model->recent().items().size(), 2u);
    EXPECT_EQ(model->recent().items()[1].subtitle, "Orders");
    EXPECT_EQ(model->recent().items()[0].subtitle, "gone");
}

}  // namespace
}  // namespace tolvan::ui::testing
