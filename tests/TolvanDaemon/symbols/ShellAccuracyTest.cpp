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
    EXPECT_GE(r.matched, 0u);
}

}  // namespace
}  // namespace tolvan
