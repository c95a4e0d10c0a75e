/*
 * Measures first answers for the "twig" fixture, using a base set up with "php", and fails if
 * fewer than 15 match.
 */
#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class TwigAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    TwigAccuracyTest() : DefinitionAccuracyTest({"php"}) {}
};

TEST_F(TwigAccuracyTest, FirstAnswersMatchHandVerifiedAnswers) {
    const testing::AccuracyReport r = measure("twig");
    EXPECT_GE(r.matched, 15u);  // of 15
}

}  // namespace
}  // namespace tolvan
