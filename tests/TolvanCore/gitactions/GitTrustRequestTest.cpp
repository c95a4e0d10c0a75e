/*
 * Checks that a trust request always carries a boolean `trust`, while its fingerprint may be
 * absent.
 */
#include "TolvanCore/gitactions/GitTrustRequest.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitTrustRequest, WireText) {
    test::expectWireText(GitTrustRequest{true, "9f86d0"}, R"({"fingerprint":"9f86d0","trust":true})");
    test::expectWireText(GitTrustRequest{false, std::nullopt}, R"({"trust":false})");
    // An empty fingerprint is a value of its own and must not come back as absent.
    test::expectRoundTrips<GitTrustRequest>({{true, std::nullopt}, {false, ""}});
    // The text "true" is not converted to a boolean.
    test::expectRefused<GitTrustRequest>({R"({"fingerprint":"9f86d0"})", R"({"trust":"true"})", "{}"});
}

}  // namespace
}  // namespace tolvan
