/*
 * Checks how PinningDelegate decides on a server key's pin and what it remembers of that decision.
 * acceptServerPin() takes the pin computed for a key, or nothing if the key has none, and its
 * outcome is then read back through seenPin() and refused().
 */
#include "TolvanCore/client/PinningDelegate.h"

#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

const std::string kA(64, 'a');
const std::string kB(64, 'b');

TEST(PinningDelegate, AcceptsOnlyAComputedPinThatIsExpectedOrWhenNoneIsExpected) {
    const struct {
        const char* name;
        std::optional<std::string> expected;
        std::optional<std::string> seen;
        bool accepted;
    } cases[] = {
        {"expected pin", kA, kA, true},
        {"other pin", kA, kB, false},
        {"key without a pin", kA, std::nullopt, false},
        {"no pin expected", std::nullopt, kB, true},
        {"no pin expected, key without a pin", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinningDelegate delegate(c.expected);
        EXPECT_EQ(delegate.acceptServerPin(c.seen), c.accepted);
        EXPECT_EQ(delegate.seenPin(), c.seen);
        EXPECT_EQ(delegate.refused(), !c.accepted);
    }
}

TEST(PinningDelegate, RefusalStaysWhileSeenPinFollowsEachHandshake) {
    PinningDelegate delegate(kA);
    EXPECT_FALSE(delegate.refused());
    EXPECT_EQ(delegate.seenPin(), std::nullopt);
    EXPECT_FALSE(delegate.acceptServerPin(kB));
    EXPECT_TRUE(delegate.acceptServerPin(kA));
    EXPECT_EQ(delegate.seenPin(), kA);
    // An accepted handshake does not clear an earlier refusal, while seenPin() moves on to the
    // latest key and even back to unset.
    EXPECT_TRUE(delegate.refused());
    EXPECT_FALSE(delegate.acceptServerPin(std::nullopt));
    EXPECT_EQ(delegate.seenPin(), std::nullopt);
}

}  // namespace
}  // namespace tolvan
