#include "TolvanCore/text/UnicodeCompare.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(UnicodeCompare, LocalizedStandardOrder) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"Box 2", "Box 10", -1},
        {"box 9", "Box 10", -1},
        {"alpha", "Beta", -1},
        {"Beta", "beta", 0},
        {"app 9", "App 10", -1},
        {"Alpha", "beta", -1},
        {"Web", "web", 0},
        {"x9", "x10", -1},
        {"file007", "file7", 0},
        {"resume", "r\xC3\xA9sum\xC3\xA9", -1},
        {"Caf\xC3\xA9", "Cafe\xCC\x81", 0},
        {"", "a", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(localizedStandardCompare(c.a, c.b)), c.order);
        EXPECT_EQ(sign(localizedStandardCompare(c.b, c.a)), -c.order);
    }
}

TEST(UnicodeCompare, CanonicalEquivalence) {
    EXPECT_TRUE(canonicallyEqual("Caf\xC3\xA9", "Cafe\xCC\x81"));
    EXPECT_TRUE(canonicallyEqual("\xE2\x84\xAB", "\xC3\x85"));  // Angstrom sign and A with ring
    EXPECT_FALSE(canonicallyEqual("Cafe", "Caf\xC3\xA9"));
    EXPECT_FALSE(canonicallyEqual("\xEF\xAC\x81", "fi"));  // the ligature is only compatibility-equal
    EXPECT_FALSE(canonicallyEqual("a", "A"));
    EXPECT_EQ(canonicalForm("Cafe\xCC\x81"), "Caf\xC3\xA9");
}

}  // namespace
}  // namespace tolvan
