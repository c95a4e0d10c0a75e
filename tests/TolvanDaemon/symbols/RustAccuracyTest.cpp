/*
 * Measures the Rust fixture with the Rust grammar registered; a floor of 72 out of 73 sites leaves
 * room for one miss.
 */
#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class RustAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    RustAccuracyTest() : DefinitionAccuracyTest({"rust"}) {}
};

TEST_F(RustAccuracyTest, FirstAnswersMatchHandVerifiedAnswers) {
    const testing::AccuracyReport r = measure("rust");
    EXPECT_GE(r.matched, 72u);  // of 73
}

}  // namespace
}  // namespace tolvan
