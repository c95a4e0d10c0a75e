#include "TolvanUI/models/runtime/CoalescedCall.h"

#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

namespace tolvan::ui {
namespace {

void runQueuedCalls() { QCoreApplication::sendPostedEvents(); }

TEST(CoalescedCall, RunsOnceOnTheNextTurnHoweverManyRequestsCame) {
    QObject context;
    int runs = 0;
    CoalescedCall call(&context, [&] { ++runs; });
    for (int i = 0; i < 5; ++i) call.request();
    EXPECT_EQ(runs, 0);  // never inside the request
    EXPECT_TRUE(call.pending());
    runQueuedCalls();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(call.pending());
    runQueuedCalls();
    EXPECT_EQ(runs, 1);

    // A request made while the call runs is a new one: it runs on a later turn.
    CoalescedCall again(&context, [&] {
        if (++runs == 2) again.request();
    });
    again.request();
    runQueuedCalls();
    runQueuedCalls();
    EXPECT_EQ(runs, 3);
}

TEST(CoalescedCall, CancelAndTheContextsEndDropAQueuedCall) {
    int runs = 0;
    {
        QObject context;
        CoalescedCall call(&context, [&] { ++runs; });
        call.request();
        call.cancel();
        runQueuedCalls();
        EXPECT_EQ(runs, 0);
        call.request();  // a cancelled call can be requested again
        runQueuedCalls();
        EXPECT_EQ(runs, 1);
    }
    auto context = std::make_unique<QObject>();
    auto call = std::make_unique<CoalescedCall>(context.get(), [&] { ++runs; });
    call->request();
    call.reset();
    context.reset();
    runQueuedCalls();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tolvan::ui
