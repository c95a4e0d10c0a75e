/*
 * Checks that GitGate lets a set number of callers per key run at once and queues the rest until
 * someone leaves. A Caller enters on a thread of its own, so a test can fill the gate without
 * blocking itself. That thread never leaves the gate: the test calls leave() for it, and must let
 * each waiter in before its Caller is destroyed, since the destructor joins the thread. Between
 * steps the tests wait for the gate's counters or the recorded order to reach the expected state.
 */
#include "TolvanDaemon/git/GitGate.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan {
namespace {

// A caller that enters on its own thread and records when it got in.
class Caller {
public:
    // key and name are copied because the thread may outlive the arguments; the gate, the list and
    // its mutex are held by reference and must outlive the Caller.
    Caller(GitGate& gate, std::string key, std::vector<std::string>& order, std::mutex& orderMutex, std::string name)
        : thread_([&gate, key, &order, &orderMutex, name, this] {
              gate.enter(key);
              {
                  std::scoped_lock lock(orderMutex);
                  order.push_back(name);
              }
              // Set after the name is recorded, so whoever sees inside() true also finds the name
              // in the list.
              inside_ = true;
          }) {}
    ~Caller() { thread_.join(); }
    bool inside() const { return inside_; }

private:
    // Declared before thread_ so that it is initialised before the thread that writes it starts.
    std::atomic<bool> inside_{false};
    std::thread thread_;
};

TEST(GitGate, FourRunAtOnceAndTheFifthWaitsForALeave) {
    GitGate gate(4);
    std::vector<std::string> order;
    std::mutex m;
    std::vector<std::unique_ptr<Caller>> callers;
    for (int i = 0; i < 4; ++i) callers.push_back(std::make_unique<Caller>(gate, "/repo", order, m, std::to_string(i)));
    // Without this wait the fifth caller could take one of the four slots.
    ASSERT_TRUE(testing::eventually([&] { return gate.running("/repo") == 4; }));
    Caller fifth(gate, "/repo", order, m, "fifth");
    ASSERT_TRUE(testing::eventually([&] { return gate.waiting("/repo") == 1; }));
    EXPECT_FALSE(fifth.inside());
    gate.leave("/repo");
    ASSERT_TRUE(testing::eventually([&] { return fifth.inside(); }));
    EXPECT_EQ(gate.running("/repo"), 4);  // the slot was handed over, not freed
    EXPECT_EQ(gate.waiting("/repo"), 0);
    for (int i = 0; i < 4; ++i) gate.leave("/repo");
    callers.clear();
    EXPECT_TRUE(gate.idle());
}

// With a limit of one, keys that shared a slot would block this very thread, so getting past the
// enters is the proof.
TEST(GitGate, OtherKeysNeverWait) {
    GitGate gate(1);
    gate.enter("/repo");
    gate.enter("/repo-worktree");  // returns at once: another key
    gate.enter("/other");
    EXPECT_EQ(gate.running("/repo"), 1);
    EXPECT_EQ(gate.running("/repo-worktree"), 1);
    gate.leave("/repo");
    gate.leave("/repo-worktree");
    gate.leave("/other");
    EXPECT_TRUE(gate.idle());
}

TEST(GitGate, WaitersGetInOldestFirst) {
    GitGate gate(1);
    gate.enter("k");
    std::vector<std::string> order;
    std::mutex m;
    std::vector<std::unique_ptr<Caller>> waiters;
    for (const char* name : {"a", "b", "c"}) {
        waiters.push_back(std::make_unique<Caller>(gate, "k", order, m, name));
        const int expected = static_cast<int>(waiters.size());
        // Each waiter must be queued before the next one starts, or their order would be up to the
        // scheduler.
        ASSERT_TRUE(testing::eventually([&] { return gate.waiting("k") == expected; }));
    }
    for (int i = 0; i < 3; ++i) {
        gate.leave("k");
        ASSERT_TRUE(testing::eventually([&] {
            std::scoped_lock lock(m);
            return order.size() == static_cast<std::size_t>(i + 1);
        }));
    }
    // The fourth leave is for "c", the last to get in.
    gate.leave("k");
    waiters.clear();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(gate.idle());
}

TEST(GitGate, ALeaveWithoutAnEnterLeavesNothingBehind) {
    GitGate gate(4);
    gate.leave("nobody");
    EXPECT_TRUE(gate.idle());
    EXPECT_EQ(gate.running("nobody"), 0);
}

TEST(GitGate, SharedGatesHaveTheirLimits) {
    GitGate& stash = GitGate::stash();
    stash.enter("gate-test-repo");
    std::vector<std::string> order;
    std::mutex m;
    {
        // A stash on a worktree of the same repository waits: one key per repository.
        Caller worktree(stash, "gate-test-repo", order, m, "worktree");
        ASSERT_TRUE(testing::eventually([&] { return stash.waiting("gate-test-repo") == 1; }));
        stash.leave("gate-test-repo");
    }
    stash.leave("gate-test-repo");
    // Only this key is checked, not idle(), because the gate is shared beyond this test.
    EXPECT_EQ(stash.running("gate-test-repo"), 0);
}

}  // namespace
}  // namespace tolvan
