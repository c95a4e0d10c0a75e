#include "TolvanDaemon/database/SerialQueue.h"

#include <atomic>
#include <future>
#include <memory>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Counts the threads whose thread-local objects were destroyed, the last
// thing a thread does before it is gone.
struct ThreadEndMark {
    std::atomic<int>* ended = nullptr;
    ~ThreadEndMark() {
        if (ended != nullptr) ended->fetch_add(1);
    }
};

TEST(SerialQueue, QueuesEndedByTheirOwnTasksAreJoinedWithTheirThreadLocalCleanUp) {
    // Several, so a later queue that ends this way joins the earlier ones
    // and none is lost on the way.
    constexpr int kQueues = 3;
    std::atomic<int> threadsEnded{0};
    for (int i = 0; i < kQueues; ++i) {
        auto queue = std::make_shared<SerialQueue>("test.ownend");
        std::promise<void> go;
        std::promise<void> destroyed;
        auto released = go.get_future().share();
        auto gone = destroyed.get_future();
        queue->async([&threadsEnded, &destroyed, released, queue]() mutable {
            thread_local ThreadEndMark mark;
            mark.ended = &threadsEnded;
            released.wait();
            queue.reset();  // the last reference: the queue ends inside its own task
            destroyed.set_value();
        });
        queue.reset();
        go.set_value();
        gone.wait();
    }
    SerialQueue::joinEndedThreads();
    EXPECT_EQ(threadsEnded.load(), kQueues);
}

TEST(SerialQueue, EndingFromOutsideRunsTheQueuedTasksFirst) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("test.outside");
        for (int i = 0; i < 5; ++i)
            queue.async([&ran, i] {
                if (ran.load() == i) ran.fetch_add(1);
            });
    }
    EXPECT_EQ(ran.load(), 5);
}

}  // namespace
}  // namespace tolvan
