/*
 * Checks that a fetch request may leave out its background flag, with null read the same way, and
 * that a number or a non-object body is refused.
 */
#include "TolvanCore/gitactions/GitFetchRequest.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitFetchRequest, WireText) {
    test::expectWireText(GitFetchRequest{}, "{}");
    test::expectWireText(GitFetchRequest{true}, R"({"background":true})");
    // An explicit false must stay distinct from an unset flag.
    test::expectRoundTrips<GitFetchRequest>({{false}, {std::nullopt}});
    EXPECT_EQ(decodeJson<GitFetchRequest>(R"({"background":null})").background, std::nullopt);
    test::expectRefused<GitFetchRequest>({R"({"background":0})", "[]"});
}

}  // namespace
}  // namespace tolvan
