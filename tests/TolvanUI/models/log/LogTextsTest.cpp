#include "TolvanUI/models/log/LogTexts.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "TolvanCore/git/GitCommit.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanUI/models/log/LogGraphGeometry.h"
#include "TolvanUI/models/log/LogPicks.h"
#include "tests/TolvanUI/models/log/LogCardFixture.h"

namespace tolvan::ui::testing {
namespace {

TEST(LogTexts, CountsMergeNotesSummariesAndDates) {
    EXPECT_EQ(LogTexts::count(0, false), QStringLiteral("0 commits"));
    EXPECT_EQ(LogTexts::count(1, false), QStringLiteral("1 commit"));
    EXPECT_EQ(LogTexts::count(499, false), QStringLiteral("499 commits"));
    EXPECT_EQ(LogTexts::count(500, true), QStringLiteral("500+ commits"));
    EXPECT_EQ(LogTexts::empty("", "ada"), QStringLiteral("No commits match"));
    EXPECT_EQ(LogTexts::empty("", ""), QStringLiteral("No commits"));
    EXPECT_EQ(LogTexts::rowToolTip("abc", 8), QStringLiteral("abc"));
    EXPECT_EQ(LogTexts::rowToolTip("abc", 9), QStringLiteral("abc\n1 more lane folded into the last column"));
    EXPECT_EQ(LogTexts::mergeNote({"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}),
              QStringLiteral("Merge of aaaaaaaa, bbbbbbbb, cccccccc. Files are against the first parent."));
    EXPECT_EQ(LogTexts::mergeNote({"aaaaaaaaaa"}), std::nullopt);
    EXPECT_EQ(LogTexts::originLabel("0123456789ab", std::string("Fix it")), "01234567 Fix it");
    EXPECT_EQ(LogTexts::originLabel("0123456789ab", std::nullopt), "01234567");

    GitCommitDetail detail;
    EXPECT_EQ(LogTexts::filesSummary(detail), QStringLiteral("0 files  +0  \u22120"));
    GitFileChange counted;
    counted.additions = 3;
    counted.deletions = 1;
    detail.files = {counted};
    EXPECT_EQ(LogTexts::filesSummary(detail), QStringLiteral("1 file  +3  \u22121"));
    detail.files.push_back(GitFileChange{});  // no counts: adds 0
    EXPECT_EQ(LogTexts::filesSummary(detail), QStringLiteral("2 files  +3  \u22121"));

    const Clock::WallTime now{std::chrono::milliseconds(
        QDateTime::fromString(QStringLiteral("2024-05-02T10:00:00Z"), Qt::ISODate).toMSecsSinceEpoch())};
    EXPECT_EQ(LogTexts::relativeDate("2024-05-01T10:00:00+00:00", now), QStringLiteral("yesterday"));
    EXPECT_EQ(LogTexts::relativeDate("2024-05-02T09:55:00+00:00", now), QStringLiteral("5 minutes ago"));
    EXPECT_EQ(LogTexts::relativeDate("2024-05-01T10:00:00.123+00:00", now),
              QStringLiteral("2024-05-01T10:00:00.123+00:00"));
    EXPECT_EQ(LogTexts::relativeDate("last tuesday", now), QStringLiteral("last tuesday"));
}

TEST(LogGraphGeometry, StrokesFollowTheLanes) {
    using Kind = CommitGraph::Line::Kind;
    using Shape = LogGraphGeometry::Stroke::Shape;
    CommitGraph::Row row;
    row.column = 0;
    row.lines = {{Kind::Pass, 2, 1, 3}, {Kind::Pass, 9, 8, 1}, {Kind::Into, 0, 0, 0}, {Kind::Out, 0, 1, 2}};
    const auto strokes = LogGraphGeometry::strokes(row);
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0], (LogGraphGeometry::Stroke{Shape::Cubic, {25, 0}, {25, 12}, {15, 12}, {15, 24}, 3}));
    EXPECT_EQ(strokes[1].shape, Shape::Straight);  // both ends fold onto the last column
    EXPECT_EQ(strokes[1].start.x, 75);
    EXPECT_EQ(strokes[2], (LogGraphGeometry::Stroke{Shape::Straight, {5, 0}, {}, {}, {5, 12}, 0}));
    EXPECT_EQ(strokes[3], (LogGraphGeometry::Stroke{Shape::Quadratic, {5, 12}, {15, 12}, {}, {15, 24}, 2}));
    EXPECT_EQ(LogGraphGeometry::node(row), (LogGraphGeometry::Point{5, 12}));
    EXPECT_EQ(LogGraphGeometry::columns(nullptr), 0);
}

TEST(LogPicks, EntriesReadTheCheckoutsStatus) {
    GitStatus clean;
    clean.branch = "main";
    GitStatus detached;
    const GitCommit single = logCommit("abcdef0123", std::vector<std::string>{"p"});
    const GitCommit merge = logCommit("abcdef0123", std::vector<std::string>{"p", "q"});
    const struct Case {
        const char* name;
        const GitCommit* commit;
        std::string ref;
        const GitStatus* status;
        QString cherryTitle;
        bool revertEnabled;
        bool cherryEnabled;
    } cases[] = {
        {"own branch", &single, "main", &clean, QStringLiteral("Cherry-pick onto main\u2026"), true, false},
        {"HEAD of the checkout", &single, "HEAD", &clean, QStringLiteral("Cherry-pick onto main\u2026"), true, false},
        {"another branch", &single, "topic", &clean, QStringLiteral("Cherry-pick onto main\u2026"), true, true},
        {"no status loaded", &single, "topic", nullptr, QStringLiteral("Cherry-pick\u2026"), true, true},
        {"a merge commit", &merge, "topic", &clean, QStringLiteral("Cherry-pick onto main\u2026"), false, false},
        {"detached", &single, "topic", &detached, QStringLiteral("Cherry-pick\u2026"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool shows = LogPicks::showsCheckoutBranch(c.ref, "repo", "repo", c.status);
        const auto entries = LogPicks::entries(*c.commit, shows, c.status);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].pick, GitPick::Revert);
        EXPECT_EQ(entries[0].title, QStringLiteral("Revert Commit\u2026"));
        EXPECT_EQ(!entries[0].reason, c.revertEnabled);
        EXPECT_EQ(entries[1].title, c.cherryTitle);
        EXPECT_EQ(!entries[1].reason, c.cherryEnabled);
        if (entries[1].reason) EXPECT_EQ(entries[1].toolTip, *entries[1].reason);
        else EXPECT_EQ(entries[1].toolTip, QStringLiteral("A copy of it becomes a new commit. Nothing is pushed."));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
