/*
 * Drives a PairingThrottle with a FakeClock, so that minutes and a whole day pass without waiting.
 * Misses are counted per peer text and in one total over all peers; the tests check both counts,
 * the block that follows a peer's fifth miss, and the ways in which counts are cleared. The
 * throttle is handed the time as an argument, so a test has to pass clock.steadyNow() again after
 * each advance.
 */
#include "TolvanDaemon/devices/PairingThrottle.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

using testing::FakeClock;

void expectBlocked(PairingThrottle& throttle, const std::string& peer, PairingThrottle::Instant now) {
    try {
        throttle.checkAllowed(peer, now);
        // FAIL() returns from the function at once, which only a function returning void allows.
        // It records a failure rather than throwing, so the handler below does not swallow it.
        FAIL() << peer << " should be blocked";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Access);
        EXPECT_EQ(e.customCode(), "pairing_invalid");
        EXPECT_EQ(e.message(), "too many wrong codes from this address: try again in a few minutes");
    }
}

TEST(PairingThrottle, TheFifthMissBlocksTheAddressForTenMinutes) {
    FakeClock clock;
    PairingThrottle throttle;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NO_THROW(throttle.checkAllowed("10.0.0.9", clock.steadyNow()));
        EXPECT_FALSE(throttle.recordMiss("10.0.0.9", clock.steadyNow()));
        clock.advance(1'000);
    }
    EXPECT_FALSE(throttle.blockedUntil("10.0.0.9"));
    // The misses fall at 0, 1, 2 and 3 seconds and this fifth one at 4, so the block ends at 604
    // seconds: it runs from the last miss, not from the first.
    throttle.recordMiss("10.0.0.9", clock.steadyNow());
    const PairingThrottle::Instant blockedAt = clock.steadyNow();
    EXPECT_EQ(throttle.blockedUntil("10.0.0.9"), blockedAt + std::chrono::milliseconds(600'000));

    expectBlocked(throttle, "10.0.0.9", clock.steadyNow());
    EXPECT_NO_THROW(throttle.checkAllowed("10.0.0.10", clock.steadyNow()));  // other addresses are free
    // Stops one millisecond short of the end. The step of 1 below lands exactly on it, where the
    // address is free again.
    clock.advance(599'999);
    expectBlocked(throttle, "10.0.0.9", clock.steadyNow());

    // Once the block has run out, the next miss counts as the first again.
    clock.advance(1);
    EXPECT_NO_THROW(throttle.checkAllowed("10.0.0.9", clock.steadyNow()));
    EXPECT_EQ(throttle.misses("10.0.0.9"), 0);
    throttle.recordMiss("10.0.0.9", clock.steadyNow());
    EXPECT_EQ(throttle.misses("10.0.0.9"), 1);
    EXPECT_FALSE(throttle.blockedUntil("10.0.0.9"));
}

TEST(PairingThrottle, CountsDoNotFadeButClearOnAMatch) {
    FakeClock clock;
    PairingThrottle throttle;
    for (int i = 0; i < 4; ++i) throttle.recordMiss("unknown", clock.steadyNow());
    clock.advance(24 * 3'600'000);
    EXPECT_EQ(throttle.misses("unknown"), 4);
    throttle.recordMatch("unknown");
    EXPECT_EQ(throttle.misses("unknown"), 0);
    // With the four earlier misses still counted, this one would be the fifth and would block.
    throttle.recordMiss("unknown", clock.steadyNow());
    EXPECT_FALSE(throttle.blockedUntil("unknown"));
}

TEST(PairingThrottle, AnAttemptWithNothingWaitingForgetsAllButRunningBlocks) {
    FakeClock clock;
    PairingThrottle throttle;
    for (int i = 0; i < 5; ++i) throttle.recordMiss("blocked", clock.steadyNow());
    for (int i = 0; i < 3; ++i) throttle.recordMiss("counted", clock.steadyNow());
    EXPECT_EQ(throttle.missesInAll(), 8);
    throttle.nothingWaiting(clock.steadyNow());
    EXPECT_EQ(throttle.missesInAll(), 0);
    EXPECT_EQ(throttle.misses("counted"), 0);
    expectBlocked(throttle, "blocked", clock.steadyNow());
    clock.advance(600'000);
    throttle.nothingWaiting(clock.steadyNow());
    EXPECT_EQ(throttle.misses("blocked"), 0);
}

TEST(PairingThrottle, TheHundredthMissInAllExpiresEveryPairing) {
    FakeClock clock;
    PairingThrottle throttle;
    int expiries = 0;
    // Spread over many addresses so that none is blocked.
    for (int i = 0; i < 250; ++i)
        if (throttle.recordMiss("192.0.2." + std::to_string(i % 50), clock.steadyNow())) ++expiries;
    EXPECT_EQ(expiries, 2);
    EXPECT_EQ(throttle.missesInAll(), 50);
}

}  // namespace
}  // namespace tolvan
