/*
 * Feeds stored and hand-written git output to the readers of git log and git show and compares
 * what they return. In both, 0x1F separates the fields and 0x1E ends the record: a log record has
 * seven fields, the parents last, and a show header has the body as an eighth. A log is parsed
 * whole or through a Reader that takes pieces with add() and hands over the commits at finish(),
 * and both ways have to agree. A show is joined from two outputs, one with statuses and one with
 * line counts.
 */
#include "TolvanCore/gitparsers/GitLogFormat.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitparsers/GitShowFormat.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "tests/support/GitFixtures.h"

namespace tolvan {
namespace {

using namespace std::string_literals;
using Parents = std::vector<std::string>;

TEST(GitLogFormat, FormatsAreTheOnesTheReadersExpect) {
    // Pins both format strings. They agree in their first 51 characters, so a change there has to
    // be made in both, and a change of length shows up here.
    EXPECT_EQ(GitLogFormat::format.size(), 54u);
    EXPECT_EQ(GitShowFormat::format.size(), 60u);
    EXPECT_EQ(GitShowFormat::format.substr(0, 51), GitLogFormat::format.substr(0, 51));
}

TEST(GitLogFormat, ReadsARealLog) {
    const auto commits = GitLogFormat::parse(testing::gitFixture("log.txt"));
    ASSERT_EQ(commits.size(), 7u);
    // An author without an e-mail keeps an empty field.
    EXPECT_EQ(commits[0], (GitCommit{"4a626183911d5e651c8b11a80dd8b99e237701ad", "4a62618", "Ada Lovelace", "",
                                     "2024-05-01T11:12:00+02:00", "No e-mail",
                                     Parents{"ce76a04103fe2377a6d66be7bf11b362ad061c04"}}));
    EXPECT_EQ(commits[2].subject, "Merge branch 'side'");
    EXPECT_EQ(commits[2].parents,
              (Parents{"f16027a5efa96170f82d703de57f21126a3aa3ae", "7308c706092aea091eda1e1e97a73aa00ff31289"}));
    EXPECT_EQ(commits[3].subject, "Main: \xC3\xA4ndert ein Zeichen");
    EXPECT_EQ(commits[4].subject, "Side: \"quoted\" and spaced   subject");
    EXPECT_EQ(commits[6].subject, "root: nothing yet");
    EXPECT_EQ(commits[6].parents, Parents{});  // a root: an empty list, not none
}

TEST(GitLogFormat, LeavesOutRecordsOfAnotherShape) {
    // A literal is broken after \x1f where a hex digit follows, because a hex escape takes in all
    // the hex digits after it: "\x1fa" would be one escape, not a separator and an a. The s of
    // "\x1fs" ends the escape by itself.
    const std::string seven =
        "h\x1fs\x1f"
        "a\x1f"
        "e\x1f"
        "d\x1fsubject\x1fp1 p2";
    // A record of six or eight fields is dropped alone, and the good one after it is still read.
    // Line separators before a record must not end up in its hash, or it would not equal "h".
    const struct {
        const char* name;
        std::string output;
        std::vector<std::string> hashes;
    } cases[] = {
        {"empty", "", {}},
        {"one record with the final line feed", seven + "\x1e\n", {"h"}},
        {"six fields",
         "x\x1f"
         "a\x1f"
         "b\x1f"
         "c\x1f"
         "d\x1f"
         "e\x1e\n" +
             seven + "\x1e\n",
         {"h"}},
        {"eight fields",
         seven +
             "\x1f"
             "extra\x1e\n" +
             seven + "\x1e",
         {"h"}},
        {"line separators before a record", "\xE2\x80\xA8\r\n\x0b" + seven + "\x1e", {"h"}},
        {"no record separator at the end", seven, {"h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> hashes;
        for (const GitCommit& commit : GitLogFormat::parse(c.output)) hashes.push_back(commit.hash);
        EXPECT_EQ(hashes, c.hashes);
    }
    const auto commits = GitLogFormat::parse(seven + "\x1e");
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].parents, (Parents{"p1", "p2"}));
}

// Read piece by piece as git prints it, cut at every byte and into pieces
// of every size, a log gives exactly what the whole text gives: records cut
// anywhere (in a field, in a UTF-8 sequence, between a record end and its
// line feed), invalid UTF-8, a tail with no record end.
TEST(GitLogFormat, ReadsPiecesAsTheWholeText) {
    const std::string real = testing::gitFixture("log.txt");
    // Holds a lead byte cut off by a separator, a three-byte sequence with two of its bytes, and a
    // 0xFF. The four-byte sequence in the second subject is valid, so a cut inside it must not
    // damage it.
    const std::string invalid =
        "h1\x1fs\x1f\xC3\x1f\x1f"
        "d\x1f"
        "cut \xE2\x80\x1f\x1e\n"
        "h2\x1fs\x1f"
        "a\x1f\xFF\x1f"
        "d\x1f\xF0\x9F\x98\x80 ok\x1fp1\x1e";
    // Has no 0x1E, so its commit can come out only when finish() deals with what is left.
    const std::string tail =
        "h3\x1fs\x1f"
        "a\x1f"
        "e\x1f"
        "d\x1fno end\x1fp1 \xE2\x80";
    for (const std::string& output : {real, invalid + "\n" + tail, real + invalid}) {
        // The whole text is repaired before parse(), while the Reader gets the raw bytes. Equal
        // results need the Reader to repair across piece borders, where a sequence may be split
        // but not broken.
        const std::vector<GitCommit> whole = GitLogFormat::parse(withValidUtf8(output));
        ASSERT_FALSE(whole.empty());
        // The loop includes size(), so an empty first and an empty second piece are both tried.
        for (std::size_t cut = 0; cut <= output.size(); ++cut) {
            GitLogFormat::Reader reader;
            reader.add(std::string_view(output).substr(0, cut));
            reader.add(std::string_view(output).substr(cut));
            ASSERT_EQ(reader.finish(), whole) << "cut at " << cut;
        }
        for (const std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
            GitLogFormat::Reader reader;
            for (std::size_t at = 0; at < output.size(); at += piece)
                reader.add(std::string_view(output).substr(at, piece));
            ASSERT_EQ(reader.finish(), whole) << "pieces of " << piece;
        }
    }
    EXPECT_EQ(GitLogFormat::Reader().finish(), std::vector<GitCommit>{});
}

TEST(GitShowFormat, ReadsACommitWithItsFiles) {
    const auto detail =
        GitShowFormat::parse(testing::gitFixture("show-name-status.z"), testing::gitFixture("show-numstat.z"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->commit.hash, "ce76a04103fe2377a6d66be7bf11b362ad061c04");
    EXPECT_EQ(detail->commit.subject, "Rename, copy, binary");
    EXPECT_EQ(detail->body, "The body's first line.\n\nAnd a second paragraph.");
    EXPECT_EQ(detail->parents, Parents{"0b12e20d6f2f9b1b11b69bbf1dd20ffaf32af385"});
    using S = GitFileChange::Status;
    const std::vector<GitFileChange> files = {
        {"blob.bin", std::nullopt, S::Added, std::nullopt, std::nullopt, false},  // binary: git gives no counts
        {"letters-copy.txt", "letters.txt", S::Copied, 0, 0, false},
        {"notes caf\xC3\xA9.txt", "notes.txt", S::Renamed, 0, 0, false},
        {"r\xE9sum\xE9.txt", std::nullopt, S::Added, 1, 0, false},  // not UTF-8, kept as git wrote it
    };
    EXPECT_EQ(detail->files, files);
    // The sum is 0 + 0 + 1: the missing count of the binary file adds nothing.
    EXPECT_EQ(detail->additions(), 1);
}

TEST(GitShowFormat, ReadsACommitWithoutFilesOrBody) {
    const auto detail = GitShowFormat::parse(testing::gitFixture("show-empty-name-status.z"),
                                             testing::gitFixture("show-empty-numstat.z"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->commit.email, "");
    EXPECT_EQ(detail->body, "");
    EXPECT_TRUE(detail->files.empty());
}

TEST(GitShowFormat, RefusesAHeaderItCannotRead) {
    // Ends in a separator, so the seventh field, the parents, is empty. A show needs one more
    // separator and the body after it.
    const std::string seven =
        "h\x1fs\x1f"
        "a\x1f"
        "e\x1f"
        "d\x1fsubject\x1f";
    EXPECT_FALSE(GitShowFormat::parse("", ""));
    EXPECT_FALSE(GitShowFormat::parse(seven + "\x1f"
                                              "body",
                                      ""));                             // no record separator
    // The s suffix keeps the NULs in the text; a plain literal added to a string would stop at the
    // first one.
    EXPECT_FALSE(GitShowFormat::parse(seven + "\x1e\0\nM\0a\0"s, ""));  // seven fields
    // The line feed before the header is skipped and the body is trimmed at both ends. The path a
    // ties the M of the first output to the counts 1 and 2 of the second.
    const auto root = GitShowFormat::parse("\n" + seven + "\x1f \n body \n\n\x1e\0\nM\0a\0"s, "\n1\t2\ta\0"s);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->body, "body");
    EXPECT_EQ(root->parents, Parents{});
    EXPECT_EQ(root->files,
              (std::vector<GitFileChange>{{"a", std::nullopt, GitFileChange::Status::Modified, 1, 2, false}}));
}

}  // namespace
}  // namespace tolvan
