/*
 * Checks the texts the log shows for counts, empty lists, lane tooltips, merges, file totals and
 * dates. The calls are independent of each other, except that the file summaries build on one
 * growing detail.
 */
#include "TolvanUI/models/log/LogTexts.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/log/GitCommitDetail.h"

namespace tolvan::ui::testing {
namespace {

TEST(LogTexts, CountsMergeNotesSummariesAndDates) {
    EXPECT_EQ(LogTexts::count(0, false), QStringLiteral("0 commits"));
    EXPECT_EQ(LogTexts::count(1, false), QStringLiteral("1 commit"));
    EXPECT_EQ(LogTexts::count(499, false), QStringLiteral("499 commits"));
    // The flag adds the plus sign, marking the number as a lower bound.
    EXPECT_EQ(LogTexts::count(500, true), QStringLiteral("500+ commits"));
    // One non-empty argument is enough to change the wording from an empty log to a search without
    // matches.
    EXPECT_EQ(LogTexts::empty("", "ada"), QStringLiteral("No commits match"));
    EXPECT_EQ(LogTexts::empty("", ""), QStringLiteral("No commits"));
    EXPECT_EQ(LogTexts::rowToolTip("abc", 8), QStringLiteral("abc"));
    // Eight lanes fit, so nine leave 9 - 8 = 1 to report.
    EXPECT_EQ(LogTexts::rowToolTip("abc", 9), QStringLiteral("abc\n1 more lane folded into the last column"));
    EXPECT_EQ(LogTexts::mergeNote({"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}),
              QStringLiteral("Merge of aaaaaaaa, bbbbbbbb, cccccccc. Files are against the first parent."));
    // A single parent is no merge, so there is no note at all rather than an empty one.
    EXPECT_EQ(LogTexts::mergeNote({"aaaaaaaaaa"}), std::nullopt);
    EXPECT_EQ(LogTexts::originLabel("0123456789ab", std::string("Fix it")), "01234567 Fix it");
    EXPECT_EQ(LogTexts::originLabel("0123456789ab", std::nullopt), "01234567");

    GitCommitDetail detail;
    // Deletions carry the Unicode minus sign U+2212, so an ASCII hyphen would fail the comparison.
    EXPECT_EQ(LogTexts::filesSummary(detail), QStringLiteral("0 files  +0  \u22120"));
    GitFileChange counted;
    counted.additions = 3;
    counted.deletions = 1;
    detail.files = {counted};
    EXPECT_EQ(LogTexts::filesSummary(detail), QStringLiteral("1 file  +3  \u22121"));
    detail.files.push_back(GitFileChange{});  // no counts: adds 0
    EXPECT_EQ(LogTexts::filesSummary(detail), QStringLiteral("2 files  +3  \u22121"));

    // A fixed now keeps the relative dates below independent of the day the test runs.
    const Clock::WallTime now{std::chrono::milliseconds(
        QDateTime::fromString(QStringLiteral("2024-05-02T10:00:00Z"), Qt::ISODate).toMSecsSinceEpoch())};
    EXPECT_EQ(LogTexts::relativeDate("2024-05-01T10:00:00+00:00", now), QStringLiteral("yesterday"));
    EXPECT_EQ(LogTexts::relativeDate("2024-05-02T09:55:00+00:00", now), QStringLiteral("5 minutes ago"));
    // Fractional seconds are not turned into a relative date; the input comes back unchanged, as
    // does text that is no date.
    EXPECT_EQ(LogTexts::relativeDate("2024-05-01T10:00:00.123+00:00", now),
              QStringLiteral("2024-05-01T10:00:00.123+00:00"));
    EXPECT_EQ(LogTexts::relativeDate("last tuesday", now), QStringLiteral("last tuesday"));
}

}  // namespace
}  // namespace tolvan::ui::testing
