/*
 * Checks how the commit list is narrowed and what is said around its rows. passes judges one
 * commit against the two fields, passing collects the positions of those that pass, and countText
 * turns their number into a label. area chooses between error, rows, empty text and loading, for
 * which emptyText and errorText supply words.
 */
#include "TolvanUI/models/diff/CommitFilter.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan::ui {
namespace {

GitCommit filterCommit(std::string hash, std::string subject, std::string author, std::string email) {
    GitCommit commit;
    commit.hash = std::move(hash);
    // Cut from commit.hash, because the parameter has been moved from by now.
    commit.shortHash = commit.hash.substr(0, 7);
    commit.subject = std::move(subject);
    commit.author = std::move(author);
    commit.email = std::move(email);
    return commit;
}

TEST(CommitFilter, MatchesSubjectInAnyCaseHashByItsStartAndAuthorOrEmail) {
    const GitCommit commit = filterCommit("ab12cd34ef", "Fix the Parser for tabs", "Ada Lovelace", "ada@example.org");
    // Both fields must hold, and a blank one holds for every commit. The query looks anywhere in
    // the subject but only at the start of the hash, so ab12 passes and 12cd does not. ada@ passes
    // by the e-mail, as the name has no such sign.
    const struct {
        const char* query;
        const char* author;
        bool passes;
    } cases[] = {
        {"", "", true},           {"parser", "", true},  // another case in the subject
        {"FIX THE", "", true},    {"AB12", "", true},    // the hash compared with the lower-cased query
        {"ab12cd34ef", "", true}, {"12cd", "", false},   // the hash must begin with it
        {"  parser\t", "", true},                        // spaces and tabs trimmed
        {"parsers", "", false},   {"", "lovelace", true},     {"", "EXAMPLE.ORG", true},  // part of the e-mail
        {"", "  ada  ", true},                                 // spaces around the author ignored
        {"", "grace", false},     {"parser", "grace", false},  // both must hold
        {"ab12", "ada@", true},   {" ", "\t", true},           // blanks only filter nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("query '") + c.query + "' author '" + c.author + "'");
        EXPECT_EQ(CommitFilter::passes(commit, QString::fromUtf8(c.query), QString::fromUtf8(c.author)), c.passes);
    }
}

TEST(CommitFilter, KeepsTheOrderAndCountsOnlyWhileItNarrows) {
    std::vector<GitCommit> commits;
    // The subject release falls on every 13th commit from 0 on: 0, 13, 26 and 39. The result holds
    // positions, not commits, so it makes sense only with the list it was made from.
    for (int i = 0; i < 40; ++i)
        commits.push_back(
            filterCommit("c" + std::to_string(100000 + i), i % 13 == 0 ? "release" : "work", "dev", "dev@example.org"));
    const auto passing = CommitFilter::passing(commits, QStringLiteral("release"), QString());
    EXPECT_EQ(passing, (std::vector<std::size_t>{0, 13, 26, 39}));
    EXPECT_EQ(CommitFilter::countText(3, 40), QStringLiteral("3 of 40"));
    EXPECT_EQ(CommitFilter::countText(0, 40), QStringLiteral("0 of 40"));
    // With nothing filtered out the label is empty, while 0 of 40 still shows and explains a list
    // without rows.
    EXPECT_EQ(CommitFilter::countText(40, 40), QString());
}

TEST(CommitFilter, AreaAndNotes) {
    using Area = CommitFilter::Area;
    // loaded outranks error, and the total matters only once loaded is true: {true, true, 2} gives
    // Rows, while 3 commits without loaded still give Loading.
    const struct {
        bool error;
        bool loaded;
        std::size_t total;
        Area area;
    } cases[] = {
        {true, false, 0, Area::Error},    {true, true, 2, Area::Rows},  // a later good load replaces the error
        {false, true, 2, Area::Rows},     {false, true, 0, Area::Empty},
        {false, false, 0, Area::Loading}, {false, false, 3, Area::Loading},  // old commits kept while new ones load
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.error << c.loaded << c.total);
        EXPECT_EQ(CommitFilter::area(c.error, c.loaded, c.total), c.area);
    }
    EXPECT_EQ(CommitFilter::emptyText("WORKTREE"), QStringLiteral("No commits since the base, only changes on disk."));
    EXPECT_EQ(CommitFilter::emptyText("INDEX"), QStringLiteral("No commits since the base, only changes on disk."));
    EXPECT_EQ(CommitFilter::emptyText("topic"), QStringLiteral("No commits in this range."));
}

TEST(CommitFilter, ErrorTextEndsTheBoxMessageAsASentence) {
    // The message is trimmed, its first letter raised, and a full stop added only where no end
    // mark stands, so the second case keeps its own sign. The error's code is not shown.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"unknown revision", "Could not load the commits. Unknown revision."},
        {"bad range!", "Could not load the commits. Bad range!"},
        {"  Already a sentence.  ", "Could not load the commits. Already a sentence."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        APIError error;
        error.code = "git_failed";
        error.message = c.message;
        EXPECT_EQ(CommitFilter::errorText(error), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(CommitFilter::rowHelp(filterCommit("ab12cd34ef", "s", "a", "e")),
              QStringLiteral("Open ab12cd3 as a linked card."));
}

}  // namespace
}  // namespace tolvan::ui
