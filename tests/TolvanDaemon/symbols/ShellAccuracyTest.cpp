/*
 * Measures the "shell" fixture folder with the grammar whose id is "bash"; 44 of 46 leaves room
 * for two misses.
 */
#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class ShellAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    ShellAccuracyTest() : DefinitionAccuracyTest({"bash"}) {}
};

TEST_F(ShellAccuracyTest, FirstAnswersMatchBashLanguageServer) {
    const testing::AccuracyReport r = measure("shell");
    EXPECT_GE(r.matched, 44u);  // of 46
}

}  // namespace
}  // namespace tolvan
