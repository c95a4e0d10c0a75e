/*
 * Checks a commit's JSON form, how it is built from split log fields, and the log response that
 * carries a list of commits. Parents have three states that must stay apart: unknown, none, and a
 * list.
 */
#include "TolvanCore/git/log/GitCommit.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/log/GitLogResponse.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

const GitCommit kCommit{"1a2b3c4d5e",
                        "1a2b3c4",
                        "Ada",
                        "ada@example.org",
                        "2025-03-01T09:30:00+01:00",
                        "fix login",
                        std::vector<std::string>{"aa", "bb"}};

TEST(GitCommit, WireText) {
    test::expectWireText(kCommit,
                         R"({"author":"Ada","date":"2025-03-01T09:30:00+01:00","email":"ada@example.org",)"
                         R"("hash":"1a2b3c4d5e","parents":["aa","bb"],"shortHash":"1a2b3c4","subject":"fix login"})");
    // Unset parents mean unknown and leave the key out, while an empty list is what a root commit
    // has.
    GitCommit noParents = kCommit;
    noParents.parents.reset();
    GitCommit root = kCommit;
    root.parents.emplace();
    test::expectRoundTrips<GitCommit>({noParents, root});
    EXPECT_EQ(encodeJson(noParents).find("parents"), std::string::npos);
    EXPECT_EQ(kCommit.id(), "1a2b3c4d5e");
    // The missing key is shortHash; empty texts in the others are fine.
    test::expectRefused<GitCommit>({R"({"author":"A","date":"","email":"","hash":"h","subject":""})"});
}

TEST(GitCommit, BuildsFromLogFields) {
    // The seventh field is split at spaces, with extra blanks skipped, so " p1  p2 " gives two
    // parents. An eighth field is ignored.
    const std::string_view fields[] = {"h", "s", "Ada", "a@x", "d", "subj", " p1  p2 ", "extra"};
    const auto commit = GitCommit::fromLogFields(fields);
    ASSERT_TRUE(commit);
    EXPECT_EQ(*commit, (GitCommit{"h", "s", "Ada", "a@x", "d", "subj", std::vector<std::string>{"p1", "p2"}}));

    const std::string_view root[] = {"h", "s", "Ada", "a@x", "d", "subj", ""};
    EXPECT_EQ(GitCommit::fromLogFields(root)->parents, std::vector<std::string>{});
    // Six fields are too few, since even a root commit needs its empty parents field.
    EXPECT_EQ(GitCommit::fromLogFields(std::span(root).first(6)), std::nullopt);
}

TEST(GitLogResponse, WireText) {
    test::expectWireText(GitLogResponse{"main", {}}, R"({"commits":[],"ref":"main"})");
    test::expectRoundTrips<GitLogResponse>({{"HEAD", {kCommit, kCommit}}});
    test::expectRefused<GitLogResponse>({R"({"ref":"main"})", R"({"commits":[{}],"ref":"main"})"});
}

}  // namespace
}  // namespace tolvan
