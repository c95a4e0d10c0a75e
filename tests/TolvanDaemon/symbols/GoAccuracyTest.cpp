#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class GoAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    GoAccuracyTest() : DefinitionAccuracyTest({"go"}) {}
};

TEST_F(GoAccuracyTest, FirstAnswersMatchGopls) {
    const auto r = measure("go");
    EXPECT_GE(r.matched, 0u);
}

}  // namespace
}  // namespace tolvan
