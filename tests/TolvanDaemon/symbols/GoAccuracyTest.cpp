#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class GoAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    GoAccuracyTest() : DefinitionAccuracyTest({"go"}) {}
};

// The floor is the count reached when the answers were recorded, so a change
// that loses a site fails here with the misses printed.
TEST_F(GoAccuracyTest, FirstAnswersMatchGopls) {
    const auto r = measure("go");
    EXPECT_GE(r.matched, 92u);  // of 95
}

}  // namespace
}  // namespace tolvan
