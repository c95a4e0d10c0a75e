/*
 * Checks that git status output, a run of NUL-separated records, becomes a GitStatus with the
 * branch headers, the changed, untracked and conflicted entries and the nested repositories.
 * parse() takes the whole output, while GitStatusReader is fed pieces and gives its result at
 * finish(); both must agree wherever the pieces end. A record that cannot be read is skipped
 * without losing the ones after it. Some tests also send the status through JSON and back, where a
 * name that is not UTF-8 changes.
 */
#include "TolvanCore/gitparsers/GitStatusParser.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "tests/support/GitFixtures.h"

namespace tolvan {
namespace {

using Status = GitFileChange::Status;
using namespace std::string_literals;

GitStatusEntry changed(std::string path, std::optional<Status> staged, std::optional<Status> unstaged) {
    return GitStatusEntry{std::move(path), std::nullopt, staged, unstaged, false, false};
}
GitStatusEntry untracked(std::string path) {
    return GitStatusEntry{std::move(path), std::nullopt, {}, {}, true, false};
}
// An unmerged path is expected to have no staged status and Modified as its unstaged one, whatever
// the kind of conflict, deletions included.
GitStatusEntry conflicted(std::string path, GitConflictKind kind) {
    return GitStatusEntry{std::move(path), std::nullopt, std::nullopt, Status::Modified, false, true, kind};
}

TEST(GitStatusParser, ReadsEveryRecordKindOfARealStatus) {
    const GitStatus status = GitStatusParser::parse(testing::gitFixture("status-mixed.z"));
    EXPECT_EQ(status.branch, "main");
    EXPECT_EQ(status.head, "99ad47c6b78f3e3449cecc4f69b7a91a23352fb8");
    EXPECT_EQ(status.upstream, "origin/main");
    EXPECT_EQ(status.ahead, 1);
    EXPECT_EQ(status.behind, 0);
    GitStatusEntry renamed = changed("renamed-to.txt", Status::Renamed, std::nullopt);
    // In the NUL-separated form the old path of a rename is an item of its own after the record,
    // so the reader has to take two items for this one entry.
    renamed.oldPath = "renamed-from.txt";
    const std::vector<GitStatusEntry> expected = {
        changed("both.txt", Status::Modified, Status::Modified),
        changed("caf\xC3\xA9.txt", std::nullopt, Status::Modified),
        changed("deleted.txt", Status::Deleted, std::nullopt),
        renamed,
        changed("typechange.txt", std::nullopt, Status::TypeChanged),
        // Not UTF-8: the bytes git wrote, so the name still finds the file.
        untracked("caf\xE9-latin1.txt"),
        untracked("deep/folder/untracked.txt"),
        untracked("line\nfeed.txt"),
        untracked("with space.txt"),
    };
    EXPECT_EQ(status.entries, expected);
    // The nested repository is listed here and not among the untracked entries above.
    EXPECT_EQ(status.nestedRepos, std::vector<std::string>{"nested"});
    EXPECT_FALSE(status.operation);
    EXPECT_FALSE(status.localDriversOff);
}

TEST(GitStatusParser, ANameThatIsNotUtf8IsReadableOnTheWire) {
    // In process the record keeps git's bytes; the JSON text cannot hold
    // them and shows the replacement character instead, never failing.
    GitStatus status;
    status.entries.push_back(untracked("caf\xE9-latin1.txt"));
    const std::string wire = encodeJson(status);
    EXPECT_NE(wire.find("caf\xEF\xBF\xBD-latin1.txt"), std::string::npos) << wire;
    // The replacement cannot be undone: the decoded path shows a readable name but no longer
    // matches the bytes of the file's real name.
    EXPECT_EQ(decodeJson<GitStatus>(wire).entries[0].path, "caf\xEF\xBF\xBD-latin1.txt");
}

TEST(GitStatusParser, ReadsConflictsAndASubmoduleThatMoved) {
    const GitStatus status = GitStatusParser::parse(testing::gitFixture("status-conflict.z"));
    EXPECT_EQ(status.branch, "main");
    EXPECT_FALSE(status.upstream);
    // Without an upstream the count is absent, which is not the same as 0.
    EXPECT_FALSE(status.ahead);
    const std::vector<GitStatusEntry> expected = {
        changed(".gitmodules", Status::Added, std::nullopt),
        changed("sub", Status::Added, Status::Modified),
        conflicted("both-added.txt", GitConflictKind::BothAdded),
        conflicted("both-modified.txt", GitConflictKind::BothModified),
        conflicted("deleted-by-them.txt", GitConflictKind::DeletedByThem),
    };
    EXPECT_EQ(status.entries, expected);
    // Three of the five entries are unmerged; the added file and the submodule are left out.
    EXPECT_EQ(status.conflicted().size(), 3u);
}

// git's two letters of an unmerged path say how it is conflicted; letters
// this reader does not know still make a conflicted entry.
TEST(GitStatusParser, ReadsHowEachUnmergedPathIsConflicted) {
    const std::string hash(40, 'a');
    const struct {
        const char* xy;
        std::optional<GitConflictKind> kind;
        const char* words;
    } cases[] = {
        {"UU", GitConflictKind::BothModified, "both modified"},
        {"AA", GitConflictKind::BothAdded, "both added"},
        {"DD", GitConflictKind::BothDeleted, "both deleted"},
        {"AU", GitConflictKind::AddedByUs, "added by us"},
        {"UA", GitConflictKind::AddedByThem, "added by them"},
        {"DU", GitConflictKind::DeletedByUs, "deleted by us"},
        {"UD", GitConflictKind::DeletedByThem, "deleted by them"},
        {"XU", std::nullopt, ""},
        {"uu", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xy);
        // An unmerged record has ten fields: the u, the two letters, the submodule state, four
        // modes, three hashes and the path. The path is all that remains, so its space does not
        // split it.
        const std::string record = "u " + std::string(c.xy) + " N... 100644 100644 100644 100644 " + hash + " " + hash +
                                   " " + hash + " a file.txt";
        const GitStatus status = GitStatusParser::parse(record + '\0');
        ASSERT_EQ(status.entries.size(), 1u);
        GitStatusEntry expected = conflicted("a file.txt", GitConflictKind::BothModified);
        // For XU and for the lower-case uu the entry stays conflicted but has no kind, so the
        // letters are compared with their case.
        expected.conflict = c.kind;
        EXPECT_EQ(status.entries[0], expected);
        if (c.kind) EXPECT_EQ(gitWords(*c.kind), c.words);
        // The kind goes over the wire and back.
        EXPECT_EQ(decodeJson<GitStatus>(encodeJson(status)), status);
    }
}

TEST(GitStatusParser, ReadsUnbornAndDetachedHeads) {
    const GitStatus unborn = GitStatusParser::parse(testing::gitFixture("status-unborn.z"));
    // An unborn branch has a name but no commit yet; a detached head below is the reverse, a
    // commit without a branch.
    EXPECT_FALSE(unborn.head);
    EXPECT_EQ(unborn.branch, "main");
    EXPECT_TRUE(unborn.entries.empty());
    EXPECT_FALSE(unborn.nestedRepos);

    const GitStatus detached = GitStatusParser::parse(testing::gitFixture("status-detached.z"));
    EXPECT_FALSE(detached.branch);
    EXPECT_EQ(detached.head, "92ca4da4e528fc2d99fa42f3783823cc33207e31");
    EXPECT_TRUE(detached.entries.empty());
}

TEST(GitStatusParser, ReadsHeadersAndSkipsWhatItCannotRead) {
    const std::string hash(40, 'a');
    // The fields that records of type 1 and 2 share between their two letters and what follows:
    // submodule state, three modes and two hashes.
    const std::string modes = " N... 100644 100644 100644 " + hash + " " + hash + " ";
    // The expected values are positional: branch first, upstream third, then ahead, behind and the
    // entries. Both count fields must be there, so "+3" alone sets neither, while "+ -2" leaves
    // ahead unset and sets behind to 2. A skipped type 2 record does not take the next item with
    // it, so "? old.txt" is read as an untracked file. A rename at the end of the output is kept
    // without an old path. An unknown letter such as the X of CX leaves just that side unset.
    const struct {
        const char* name;
        std::string output;
        GitStatus expected;
    } cases[] = {
        {"empty output", "", GitStatus{}},
        {"ahead and behind", "# branch.ab +3 -0\0"s, GitStatus{{}, {}, {}, 3, 0, {}}},
        {"a count without its number", "# branch.ab + -2\0"s, GitStatus{{}, {}, {}, std::nullopt, 2, {}}},
        {"one count only leaves both", "# branch.ab +3\0"s, GitStatus{}},
        {"a header without a value", "# branch.head\0# branch.head \0"s, GitStatus{}},
        // The value is all after the key's space, a second space included.
        {"the last of a header wins", "# branch.head a\0# branch.head  b\0"s, GitStatus{" b"}},
        {"a gone upstream has no counts", "# branch.upstream origin/x\0"s, GitStatus{{}, {}, "origin/x", {}, {}, {}}},
        {"stash and ignored records", "# stash 2\0! build/\0"s, GitStatus{}},
        {"a path with spaces", "1 .M" + modes + "a b.txt\0",
         GitStatus{{}, {}, {}, {}, {}, {changed("a b.txt", std::nullopt, Status::Modified)}}},
        {"too few fields", "1 .M N... 100644 100644\0"s, GitStatus{}},
        {"an XY of three letters", "1 .MM" + modes + "x\0", GitStatus{}},
        {"a rename at the very end", "2 R." + modes + "R100 new.txt\0",
         GitStatus{{}, {}, {}, {}, {}, {changed("new.txt", Status::Renamed, std::nullopt)}}},
        {"a skipped rename leaves the next item", "2 RRR" + modes + "R100 new.txt\0? old.txt\0"s,
         GitStatus{{}, {}, {}, {}, {}, {untracked("old.txt")}}},
        {"a copy and an unknown letter", "2 CX" + modes + "C75 copy.txt\0orig.txt\0"s,
         GitStatus{{}, {}, {}, {}, {}, {GitStatusEntry{"copy.txt", "orig.txt", Status::Copied, {}, false, false}}}},
        {"an unmerged record without its path", "u UU N... 1 2 3 4 a b c\0"s, GitStatus{}},
        {"records without a NUL at the end", "? a\0? b"s,
         GitStatus{{}, {}, {}, {}, {}, {untracked("a"), untracked("b")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitStatusParser::parse(c.output), c.expected);
    }
}

TEST(GitStatusParser, ACutOutputKeepsWhatCameBeforeTheCut) {
    const std::string output = testing::gitFixture("status-mixed.z");
    const GitStatus whole = GitStatusParser::parse(output);
    // A cut may leave a shortened path or a rename without its old path, but it must not add
    // entries.
    for (std::size_t cut = 0; cut <= output.size(); ++cut) {
        const GitStatus part = GitStatusParser::parse(std::string_view(output).substr(0, cut));
        ASSERT_LE(part.entries.size(), whole.entries.size()) << cut;
        // Every entry of a record that ended before the cut is read as in
        // the whole output.
        for (std::size_t i = 0; i + 1 < part.entries.size(); ++i) ASSERT_EQ(part.entries[i], whole.entries[i]) << cut;
    }
}

// The box reads git's status while git writes it, in pieces that end
// anywhere: inside a record, on its NUL, between a rename and its old path.
TEST(GitStatusReader, PiecesEndingAnywhereReadAsTheWholeOutput) {
    const std::string output = testing::gitFixture("status-mixed.z");
    // The second text ends without a NUL, so its last entry depends on finish() reading what is
    // left over.
    const std::string unterminated = output + "? no-final-nul.txt";
    for (const std::string* text : {&output, &unterminated}) {
        const GitStatus whole = GitStatusParser::parse(*text);
        ASSERT_FALSE(whole.entries.empty());
        for (std::size_t first = 0; first <= text->size(); ++first) {
            // Two cuts: one moving through the text, one in a fixed rhythm.
            GitStatusReader reader;
            const std::string_view all(*text);
            reader.feed(all.substr(0, first));
            // Steps of seven bytes from a moving start put the borders at different places in each
            // round; substr() shortens the last piece.
            for (std::size_t at = first; at < all.size(); at += 7) reader.feed(all.substr(at, 7));
            ASSERT_EQ(reader.finish(), whole) << first;
        }
        GitStatusReader byteByByte;
        // The view points at the loop variable, which is gone after this round, so the reader must
        // copy the bytes it still needs.
        for (const char c : *text) byteByByte.feed(std::string_view(&c, 1));
        EXPECT_EQ(byteByByte.finish(), whole);
    }
}

}  // namespace
}  // namespace tolvan
