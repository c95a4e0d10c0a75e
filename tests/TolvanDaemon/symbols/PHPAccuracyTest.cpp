/*
 * Measures the PHP fixture with the PHP grammar registered; the floor equals all 86 sites, so a
 * single miss fails.
 */
#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class PHPAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    PHPAccuracyTest() : DefinitionAccuracyTest({"php"}) {}
};

TEST_F(PHPAccuracyTest, FirstAnswersMatchIntelephense) {
    const testing::AccuracyReport r = measure("php");
    EXPECT_GE(r.matched, 86u);  // of 86
}

}  // namespace
}  // namespace tolvan
