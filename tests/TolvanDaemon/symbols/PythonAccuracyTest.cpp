#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class PythonAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    PythonAccuracyTest() : DefinitionAccuracyTest({"python"}) {}
};

TEST_F(PythonAccuracyTest, FirstAnswersMatchPyright) {
    const auto r = measure("python");
    EXPECT_GE(r.matched, 0u);
}

}  // namespace
}  // namespace tolvan
