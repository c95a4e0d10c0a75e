#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/DefinitionAccuracy.h"

namespace tolvan {
namespace {

// The box's first answer against typescript-language-server's, on the
// TypeScript and JavaScript fixture projects.
class WebAccuracyTest : public testing::DefinitionAccuracyTest {
protected:
    WebAccuracyTest() : DefinitionAccuracyTest({"typescript", "javascript"}) {}
};

TEST_F(WebAccuracyTest, TypeScriptFirstAnswersMatchTheServer) {
    const auto r = measure("typescript");
    // The one miss: a callback's parameter typed from the array it is called on.
    EXPECT_GE(r.matched, 93u);
}

TEST_F(WebAccuracyTest, JavaScriptFirstAnswersMatchTheServer) {
    const auto r = measure("javascript");
    EXPECT_GE(r.matched, 94u);
}

}  // namespace
}  // namespace tolvan
