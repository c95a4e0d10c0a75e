/*
 * Pins the JSON text of a drivers record, whose keys come out in alphabetical order, and checks
 * which texts read back and which are refused.
 */
#include "TolvanCore/git/GitLocalDrivers.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitLocalDrivers, WireText) {
    const GitLocalDrivers drivers{{{"local", "filter.lfs.smudge", "git-lfs smudge -- %f"}}, "9f86d0", true};
    test::expectWireText(drivers, R"({"drivers":[{"key":"filter.lfs.smudge","scope":"local",)"
                                  R"("value":"git-lfs smudge -- %f"}],"fingerprint":"9f86d0","trusted":true})");
    // An empty list, an empty fingerprint and an empty driver value are legal data and must
    // survive reading.
    test::expectRoundTrips<GitLocalDrivers>({
        {{}, "", false},
        {{{"worktree", "diff.x.textconv", ""}, {"local", "filter.a.clean", "cat"}}, "ff", false},
    });
}

TEST(GitLocalDrivers, EveryKeyIsRequired) {
    // The last text drops a driver's value key, which is refused although an empty value is
    // accepted.
    test::expectRefused<GitLocalDrivers>({
        R"({"fingerprint":"","trusted":false})",
        R"({"drivers":[],"trusted":false})",
        R"({"drivers":[],"fingerprint":""})",
        R"({"drivers":[{"key":"k","scope":"local"}],"fingerprint":"","trusted":false})",
    });
}

}  // namespace
}  // namespace tolvan
