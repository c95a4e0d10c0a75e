/*
 * Checks the texts made from a GitStatus: the row of counts in long and compact form, the branch
 * tooltip and the title of the rollback action. The count tests build entries with countsEntry,
 * pass the status to items and reduce the result to plain texts with countsTexts. One row of
 * counts starts with a middle dot, followed by conflicted, modified, untracked and staged in that
 * order, with zero counts left out. The tooltip and rollback tests are tables in which each row
 * names its expected text.
 */
#include "TolvanUI/models/diff/StatusCountsText.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan::ui {
namespace {

using Status = GitFileChange::Status;

// Staged and unstaged are separate optionals because a path can have both changes at once or
// neither; untracked and conflicted paths are marked by the flags.
GitStatusEntry countsEntry(std::string path, std::optional<Status> staged, std::optional<Status> unstaged,
                           bool untracked = false, bool conflicted = false) {
    GitStatusEntry entry;
    entry.path = std::move(path);
    entry.staged = staged;
    entry.unstaged = unstaged;
    entry.untracked = untracked;
    entry.conflicted = conflicted;
    return entry;
}

// Drops the colours so that a whole row compares as one list, which also checks the order and that
// nothing extra is in it.
QStringList countsTexts(const std::vector<StatusCountsText::Item>& items) {
    QStringList out;
    for (const auto& item : items) out << item.text;
    return out;
}

TEST(StatusCountsText, LongAndCompactFormsWithTheirColours) {
    GitStatus status;
    for (int i = 0; i < 2; ++i)
        status.entries.push_back(countsEntry("c" + std::to_string(i), std::nullopt, std::nullopt, false, true));
    status.entries.push_back(countsEntry("m0", std::nullopt, Status::Modified));
    status.entries.push_back(countsEntry("m1", std::nullopt, Status::Modified));
    // Staged and changed again: counts as modified and as staged.
    status.entries.push_back(countsEntry("both", Status::Modified, Status::Modified));
    status.entries.push_back(countsEntry("new", std::nullopt, std::nullopt, true));
    for (int i = 0; i < 3; ++i) status.entries.push_back(countsEntry("s" + std::to_string(i), Status::Added, {}));

    // The nine entries give ten counts: m0, m1 and "both" make 3 modified, while s0 to s2 and
    // "both" make 4 staged. The two conflicted paths and the untracked one are counted once each.
    const auto longForm = StatusCountsText::items(status, false);
    EXPECT_EQ(countsTexts(longForm),
              (QStringList{QStringLiteral("\u00B7"), "2 conflicted", "3 modified", "1 untracked", "4 staged"}));
    EXPECT_EQ(countsTexts(StatusCountsText::items(status, true)),
              (QStringList{QStringLiteral("\u00B7"), "2U", "3M", "1?", "4S"}));
    const std::vector<PaletteRole> colours = {PaletteRole::Secondary, PaletteRole::Red, PaletteRole::Orange,
                                              PaletteRole::Green, PaletteRole::Blue};
    // Must be an ASSERT, since the loop below indexes longForm by the positions in colours and
    // would run past a shorter row.
    ASSERT_EQ(longForm.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(longForm[i].color, colours[i]) << i;
}

// git's status lists a conflicted path once, under its unmerged paths,
// though the box reads it with an unstaged change too.
TEST(StatusCountsText, AConflictedPathCountsOnce) {
    GitStatus status;
    for (int i = 0; i < 3; ++i)
        status.entries.push_back(countsEntry("c" + std::to_string(i), std::nullopt, Status::Modified, false, true));
    // Every entry here also carries an unstaged change, so without the conflict taking precedence
    // the row would show "3 modified" as well.
    EXPECT_EQ(countsTexts(StatusCountsText::items(status, false)),
              (QStringList{QStringLiteral("\u00B7"), "3 conflicted"}));
    status.entries.push_back(countsEntry("m", std::nullopt, Status::Modified));
    EXPECT_EQ(countsTexts(StatusCountsText::items(status, true)), (QStringList{QStringLiteral("\u00B7"), "3U", "1M"}));
}

TEST(StatusCountsText, CleanAndPartialStatuses) {
    GitStatus clean;
    EXPECT_EQ(countsTexts(StatusCountsText::items(clean, false)), (QStringList{QStringLiteral("\u00B7"), "Clean"}));
    // "Clean" has no shorter form, so both calls expect the same text.
    EXPECT_EQ(countsTexts(StatusCountsText::items(clean, true)), (QStringList{QStringLiteral("\u00B7"), "Clean"}));

    GitStatus untrackedOnly;
    for (int i = 0; i < 1200; ++i) untrackedOnly.entries.push_back(countsEntry(std::to_string(i), {}, {}, true));
    // No digit grouping; no "Clean" once there is an entry.
    EXPECT_EQ(countsTexts(StatusCountsText::items(untrackedOnly, false)),
              (QStringList{QStringLiteral("\u00B7"), "1200 untracked"}));
}

TEST(StatusCountsText, ToolTipExplainsTheBranch) {
    // Names start at r1, and 0 would give an empty list. Lists of 5 and 7 sit on both sides of the
    // limit of five names the tooltip spells out.
    const auto withNested = [](int n) {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) names.push_back("r" + std::to_string(i));
        return names;
    };
    // Absent values differ from zero: ahead 0 is printed as "0 ahead", while a missing ahead
    // leaves just "4 behind". Counts without an upstream are not shown at all, as in "no upstream"
    // with 3 and 1.
    const struct {
        const char* name;
        std::optional<std::string> branch;
        std::optional<std::string> upstream;
        std::optional<std::int64_t> ahead;
        std::optional<std::int64_t> behind;
        std::optional<std::vector<std::string>> nested;
        const char* tip;
    } cases[] = {
        {"detached", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Detached HEAD."},
        {"no upstream", "main", std::nullopt, 3, 1, std::nullopt, "On main."},
        {"same name", "feature", "origin/feature", 0, 2, std::nullopt,
         "On feature.\nTracking origin/feature, 0 ahead, 2 behind"},
        {"other name", "feature", "origin/main", 0, 2, std::nullopt,
         "On feature.\nTracking origin/main, 0 ahead, 2 behind\nA branch of another name: nothing pulls from it, "
         "the push goes to a branch of its own name."},
        {"counts absent", "main", "origin/main", std::nullopt, std::nullopt, std::nullopt,
         "On main.\nTracking origin/main"},
        {"only behind", "main", "origin/main", std::nullopt, 4, std::nullopt,
         "On main.\nTracking origin/main, 4 behind"},
        {"five nested", "main", std::nullopt, std::nullopt, std::nullopt, withNested(5),
         "On main.\nNot listed, repos of their own: r1, r2, r3, r4, r5"},
        {"seven nested", "main", std::nullopt, std::nullopt, std::nullopt, withNested(7),
         "On main.\nNot listed, repos of their own: r1, r2, r3, r4, r5 and 2 more"},
        {"empty nested", "main", std::nullopt, std::nullopt, std::nullopt, std::vector<std::string>{}, "On main."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GitStatus status;
        status.branch = c.branch;
        status.upstream = c.upstream;
        status.ahead = c.ahead;
        status.behind = c.behind;
        // An empty list reads like an absent one and adds no line. With 7 names the first five are
        // listed and the rest becomes "and 2 more". The warning about another name compares the
        // upstream without its remote: origin/feature matches feature, origin/main does not.
        status.nestedRepos = c.nested;
        EXPECT_EQ(StatusCountsText::toolTip(status), QString::fromUtf8(c.tip));
    }
}

TEST(StatusCountsText, RollbackAllTitleCountsFiles) {
    // Zero files gives the bare title even when filtered, as there is no count to name. One file
    // takes the singular in both forms, and the filter changes the wording, not the number.
    const struct {
        std::size_t files;
        bool filtered;
        const char* title;
    } cases[] = {
        {0, false, "Rollback All\u2026"},
        {0, true, "Rollback All\u2026"},
        {1, false, "Rollback All 1 File\u2026"},
        {2, false, "Rollback All 2 Files\u2026"},
        {1, true, "Rollback the 1 Filtered File\u2026"},
        {3, true, "Rollback the 3 Filtered Files\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(StatusCountsText::rollbackAllTitle(c.files, c.filtered), QString::fromUtf8(c.title));
    }
}

}  // namespace
}  // namespace tolvan::ui
