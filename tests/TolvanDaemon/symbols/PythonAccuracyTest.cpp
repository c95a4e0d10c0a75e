#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

class PythonAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    PythonAccuracyTest() : DefinitionAccuracyTest({"python"}) {}
};

// The floor is the count reached when the answers were recorded, so a change
// that loses a site fails here with the misses printed.
TEST_F(PythonAccuracyTest, FirstAnswersMatchPyright) {
    const auto r = measure("python");
    EXPECT_GE(r.matched, 108u);  // of 109
}

}  // namespace
}  // namespace tolvan
