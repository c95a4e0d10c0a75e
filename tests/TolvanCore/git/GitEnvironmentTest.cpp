/*
 * Checks the JSON of the record that describes the installed git, where unset optional fields
 * leave no key and texts without those keys can still be read.
 */
#include "TolvanCore/git/GitEnvironment.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitEnvironment, WireText) {
    test::expectWireText(GitEnvironment{"", false, "git is not installed", true, true},
                         R"({"missing":true,"problem":"git is not installed","quietFetch":true,)"
                         R"("supported":false,"version":""})");
    test::expectRoundTrips<GitEnvironment>({
        {"2.43.0", true, std::nullopt, true, false},
        {"2.20.1", false, "too old", std::nullopt, std::nullopt},
    });
}

TEST(GitEnvironment, OlderBoxReadsAsPresent) {
    const auto env = decodeJson<GitEnvironment>(R"({"supported":true,"version":"2.39.2"})");
    // The absent key stays unset and is not read as false, so writing the record again gives the
    // same text.
    EXPECT_EQ(env.quietFetch, std::nullopt);
    EXPECT_EQ(env.missing, std::nullopt);
    EXPECT_FALSE(env.isMissing());
    EXPECT_EQ(encodeJson(env), R"({"supported":true,"version":"2.39.2"})");
    // This value and the next differ in the last flag alone, so the answer rests on that flag and
    // not on the empty version.
    EXPECT_TRUE((GitEnvironment{"", false, std::nullopt, std::nullopt, true}.isMissing()));
    EXPECT_FALSE((GitEnvironment{"", false, std::nullopt, std::nullopt, false}.isMissing()));
    // The version alone is not enough, and a 1 does not pass for true.
    test::expectRefused<GitEnvironment>({R"({"version":"2.39.2"})", R"({"supported":1,"version":""})"});
}

}  // namespace
}  // namespace tolvan
