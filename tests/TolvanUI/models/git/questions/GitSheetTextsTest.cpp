/*
 * Checks the fixed wording the Git sheets show: the footer of a new branch, the places offered for
 * it, the offer to copy ignored files, and file sizes. Each test calls static GitSheetTexts
 * functions with literal input and compares the whole string, so no window or box is needed and a
 * changed word or space in a text fails here. The footer and the start point are tested on the
 * same input because both must read the field alike.
 */
#include "TolvanUI/models/git/questions/GitSheetTexts.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"

namespace tolvan::ui::testing {
namespace {

TEST(GitSheetTexts, NewBranchFooterAndStartPointFollowTheFromField) {
    struct Case {
        NewBranchPlace place;
        QString from;
        QString footer;
        std::optional<std::string> sent;
    };
    // A field of blanks counts as empty: the footer says HEAD while the value sent is nullopt, not
    // the string "HEAD".
    const Case cases[] = {
        {NewBranchPlace::Here, "", "Made from HEAD and checked out in cart.", std::nullopt},
        {NewBranchPlace::Here, " \tmain  ", "Made from main and checked out in cart.", std::string("main")},
        {NewBranchPlace::Worktree, "v1.2",
         "Made from v1.2 and checked out in a new folder beside cart, which "
         "stays as it is.",
         std::string("v1.2")},
        {NewBranchPlace::Only, "   ", "Made from HEAD. Nothing switches.", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footer.toStdString());
        EXPECT_EQ(GitSheetTexts::newBranchFooter(c.place, c.from, QStringLiteral("cart")), c.footer);
        EXPECT_EQ(GitSheetTexts::startPointSent(c.from), c.sent);
    }
    // Only spaces and tabs are trimmed.
    EXPECT_EQ(GitSheetTexts::trimmedBlanks(QStringLiteral("\t a b \n")), QStringLiteral("a b \n"));
}

TEST(GitSheetTexts, NewWorktreeIsOfferedOnlyOnTheOwnBox) {
    EXPECT_EQ(GitSheetTexts::placesOffered(true),
              (std::vector<NewBranchPlace>{NewBranchPlace::Here, NewBranchPlace::Worktree, NewBranchPlace::Only}));
    EXPECT_EQ(GitSheetTexts::placesOffered(false),
              (std::vector<NewBranchPlace>{NewBranchPlace::Here, NewBranchPlace::Only}));
}

TEST(GitSheetTexts, CopyIgnoredCountsAndMoreNotListed) {
    GitIgnoredFiles offer;
    offer.from = "shop";
    const QString base = QStringLiteral(
        "Ignored by Git in shop (the main worktree) and missing here: files at "
        "the top and config files like .env or "
        "*.local anywhere. Folders are not offered, nothing is overwritten.");
    EXPECT_EQ(GitSheetTexts::copyIgnoredExplanation(offer), base);
    offer.more = 12;
    // The count is appended only when it is above zero, with its own leading space; the base text
    // stays unchanged.
    EXPECT_EQ(GitSheetTexts::copyIgnoredExplanation(offer), base + QStringLiteral(" 12 more not listed."));
    EXPECT_EQ(GitSheetTexts::copyButtonTitle(0), QStringLiteral("Copy 0 Files"));
    EXPECT_EQ(GitSheetTexts::copyButtonTitle(1), QStringLiteral("Copy 1 File"));
    EXPECT_EQ(GitSheetTexts::copyButtonTitle(3), QStringLiteral("Copy 3 Files"));
}

TEST(GitSheetTexts, FileSizes) {
    struct Case {
        std::int64_t bytes;
        QString text;
    };
    // Units step by 1000 and the step is taken after rounding: 999'499 stays 999 kB, while 999'500
    // would round to 1000 kB and so becomes 1.0 MB. From MB on there is one decimal, and 1'250'000
    // rounds up to 1.3.
    const Case cases[] = {{0, "0 bytes"},      {1, "1 byte"},         {999, "999 bytes"},
                          {1000, "1 kB"},      {12'345, "12 kB"},     {999'499, "999 kB"},
                          {999'500, "1.0 MB"}, {1'250'000, "1.3 MB"}, {3'000'000'000, "3.0 GB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(GitSheetTexts::fileSize(c.bytes), c.text);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
