/*
 * Checks the status of a working tree: its JSON form, the lists filtered from its entries, and its
 * view of the upstream. The lists are computed from one entry vector, so an entry can be in
 * several of them or in none. The ahead and behind counts are stored as given, and the tracked
 * getters decide whether they are meaningful for the current branch.
 */
#include "TolvanCore/git/status/GitStatus.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using Status = GitFileChange::Status;

// The old path is left unset; the rename in the wire test is therefore written out by hand.
GitStatusEntry entry(const char* path, std::optional<Status> staged, std::optional<Status> unstaged,
                     bool untracked = false, bool conflicted = false) {
    return {path, std::nullopt, staged, unstaged, untracked, conflicted};
}

std::vector<std::string> paths(const std::vector<GitStatusEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.path);
    return out;
}

TEST(GitStatus, WireText) {
    GitStatus status{"main", "abc", "origin/main", 1, 0, {{"b", "a", Status::Renamed, Status::Modified, false, false}}};
    status.operation = GitOperation::CherryPick;
    status.localDriversOff = true;
    status.nestedRepos = std::vector<std::string>{"vendor/lib/"};
    test::expectWireText(status, R"({"ahead":1,"behind":0,"branch":"main","entries":[{"conflicted":false,)"
                                 R"("oldPath":"a","path":"b","staged":"renamed","unstaged":"modified",)"
                                 R"("untracked":false}],"head":"abc","localDriversOff":true,)"
                                 R"("nestedRepos":["vendor/lib/"],"operation":"cherryPick","upstream":"origin/main"})");
    // Unset fields write no key, but an empty entries list is still written, and reading requires
    // it.
    test::expectWireText(GitStatus{}, R"({"entries":[]})");
    test::expectRoundTrips<GitStatus>({
        {std::nullopt, "abc", std::nullopt, std::nullopt, std::nullopt, {entry("n", std::nullopt, std::nullopt, true)}},
    });
}

TEST(GitStatus, ReadingRules) {
    // The operation is strict: an unknown word is refused, and so is the command spelling
    // "cherry-pick". Each entry must also carry both its conflicted and its untracked flag.
    test::expectRefused<GitStatus>({
        R"({"branch":"main"})",
        R"({"entries":[],"operation":"bisect"})",
        R"({"entries":[],"operation":"cherry-pick"})",
        R"({"entries":[{"conflicted":false,"path":"a"}]})",
        R"({"entries":[{"path":"a","untracked":false}]})",
    });
    const auto read =
        decodeJson<GitStatus>(R"({"entries":[{"conflicted":false,"path":"a","staged":"exploded","untracked":false}]})");
    // An unknown file status, unlike an unknown operation, falls back to Modified, so the file
    // still shows as changed.
    EXPECT_EQ(read.entries.at(0).staged, Status::Modified);
    EXPECT_EQ(read.entries.at(0).unstaged, std::nullopt);
}

TEST(GitStatus, ListsOverlapAndKeepOrder) {
    // "both" is staged and unstaged, and "clean" belongs to no list.
    const GitStatus status{
        std::nullopt,
        std::nullopt,
        std::nullopt,
        std::nullopt,
        std::nullopt,
        {entry("both", Status::Renamed, Status::Modified), entry("new", std::nullopt, std::nullopt, true),
         entry("c", std::nullopt, Status::Modified, false, true), entry("s", Status::Added, std::nullopt),
         entry("clean", std::nullopt, std::nullopt)}};
    EXPECT_EQ(paths(status.staged()), (std::vector<std::string>{"both", "s"}));
    EXPECT_EQ(paths(status.unstaged()), (std::vector<std::string>{"both", "c"}));
    EXPECT_EQ(paths(status.untracked()), (std::vector<std::string>{"new"}));
    EXPECT_EQ(paths(status.conflicted()), (std::vector<std::string>{"c"}));
    // "both", "c" and "s" make 3: a file counts once even when it is in two lists, and "new" is
    // untracked.
    EXPECT_EQ(status.uncommittedCount(), 3);
    EXPECT_EQ(status.entries.front().id(), "both");
}

TEST(GitStatus, UncommittedCountSkipsUntrackedFiles) {
    GitStatus status;
    // u2 has an unstaged status as well, but the untracked flag wins and keeps it out of the
    // count.
    status.entries = {entry("u1", std::nullopt, std::nullopt, true), entry("u2", std::nullopt, Status::Added, true)};
    EXPECT_EQ(status.uncommittedCount(), 0);
    // A conflict counts by itself, without a staged or unstaged status.
    status.entries.push_back(entry("conflict only", std::nullopt, std::nullopt, false, true));
    EXPECT_EQ(status.uncommittedCount(), 1);
}

TEST(GitStatus, TracksOnlyAnUpstreamOfTheSameName) {
    using Count = std::optional<std::int64_t>;
    using Text = std::optional<std::string>;
    // The upstream has to end in "/" plus the branch name. "origin/domain" ends in "main" but not
    // in "/main", so it is another branch, while "origin/feature/x" matches "feature/x" although
    // the name has a slash.
    const struct {
        Text branch, upstream;
        bool other;
    } cases[] = {
        {"main", "origin/main", false},
        {"main", "origin/dev", true},
        {"main", "main", true},  // no "/" before the name
        {"main", "origin/domain", true},
        {"feature/x", "origin/feature/x", false},
        {std::nullopt, "origin/dev", false},
        {"main", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch.value_or("(detached)") + " -> " + c.upstream.value_or("(none)"));
        const GitStatus status{c.branch, std::nullopt, c.upstream, 1, 2, {}};
        // With no branch or no upstream there is nothing to compare, so this is false and the
        // counts of 1 and 2 pass through.
        EXPECT_EQ(status.tracksOtherBranch(), c.other);
        EXPECT_EQ(status.trackedUpstream(), c.other ? Text() : c.upstream);
        EXPECT_EQ(status.trackedAhead(), c.other ? Count() : Count(1));
        EXPECT_EQ(status.trackedBehind(), c.other ? Count() : Count(2));
    }
}

}  // namespace
}  // namespace tolvan
