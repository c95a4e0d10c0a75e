/*
 * Pins the protocol's level numbers, so that changing one must be deliberate, and checks the
 * version text.
 */
#include "TolvanCore/base/TolvanProtocol.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(TolvanProtocol, Levels) {
    EXPECT_EQ(TolvanProtocol::level, 4);
    EXPECT_EQ(TolvanProtocol::minimumLevel, 4);
    EXPECT_EQ(TolvanProtocol::assumedLevel, 1);
}

TEST(TolvanProtocol, AppVersionIsStable) {
    const std::string& first = TolvanProtocol::appVersion();
    EXPECT_FALSE(first.empty());
    // Equal addresses prove one shared string, not two equal copies.
    EXPECT_EQ(&first, &TolvanProtocol::appVersion());
}

}  // namespace
}  // namespace tolvan
