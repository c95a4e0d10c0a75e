/*
 * Checks the JSON text of a commit with its body, parents and changed files, and the line totals
 * summed over those files.
 */
#include "TolvanCore/git/log/GitCommitDetail.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using Status = GitFileChange::Status;

TEST(GitCommitDetail, WireTextAndSums) {
    const GitCommit commit{"h", "s", "Ada", "a@x", "2025-03-01T09:30:00Z", "subj", std::nullopt};
    // The commit's own parents are unset, so the parents in the text come from the detail.
    const GitCommitDetail detail{commit, "body\n", {"p"}, {{"a", std::nullopt, Status::Added, 2, 0, false}}};
    test::expectWireText(detail,
                         R"({"body":"body\n","commit":{"author":"Ada","date":"2025-03-01T09:30:00Z",)"
                         R"("email":"a@x","hash":"h","shortHash":"s","subject":"subj"},"files":[{"additions":2,)"
                         R"("deletions":0,"path":"a","status":"added","untracked":false}],"parents":["p"]})");
    EXPECT_EQ(detail.additions(), 2);
    EXPECT_EQ(detail.deletions(), 0);
    // A file without line counts adds nothing, so both sums are 0 and not absent. The round trip
    // must keep those counts unset.
    const GitCommitDetail binaryOnly{
        commit, "", {}, {{"img", std::nullopt, Status::Modified, std::nullopt, std::nullopt, false}}};
    EXPECT_EQ(binaryOnly.additions(), 0);
    EXPECT_EQ(binaryOnly.deletions(), 0);
    test::expectRoundTrips<GitCommitDetail>({binaryOnly});
    // Everything but the commit is present.
    test::expectRefused<GitCommitDetail>({R"({"body":"","files":[],"parents":[]})"});
}

}  // namespace
}  // namespace tolvan
