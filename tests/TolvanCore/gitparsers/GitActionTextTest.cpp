/*
 * Checks two helpers that shorten git text for display: gitWarningSummary folds the first warning
 * in a command's output into one line, and worktreeFolderName derives a folder name from a prefix
 * and a branch.
 */
#include "TolvanCore/gitparsers/GitActionText.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(GitWarningSummary, SummarisesTheFirstWarning) {
    const struct {
        const char* name;
        std::string output;
        std::optional<std::string> summary;
    } cases[] = {
        {"no warning", "Switched to branch 'main'\nYour branch is up to date.\n", std::nullopt},
        {"a warning in capitals with blanks before it", "done\n   WARNING: it is late\n", "WARNING: it is late"},
        {"the last line", "ok\nwarning: last", "warning: last"},
        {"head, list and more",
         "Switched\nwarning: you are leaving 4 commits behind,\nnot connected to any branch:\n\n  a1 one\n  b2 two\n"
         "  c3 three\n  d4 four\n\nIf you want to keep them\n",
         "warning: you are leaving 4 commits behind, not connected to any branch: a1 one, b2 two, c3 three, \u2026"},
        {"exactly three items", "warning: w\n\n  a\n  b\n  c\n", "warning: w a, b, c"},
        {"no indented list", "warning: w\n\nplain text\n  indented later\n", "warning: w"},
        {"a blank line ends the list", "warning: w\n\n  a\n\n  b\n", "warning: w a"},
        {"a tab is no space", "warning: w\n\n\tx\n", "warning: w"},
        {"only the first warning", "warning: one\n\nwarning: two\n", "warning: one"},
        {"a warning ends the text", "warning: w\n", "warning: w"},
        {"a word that only starts like it", "warnings: 2\n", "warnings: 2"},
    };
    // The lines up to the first blank one are joined with spaces, then the indented items right
    // after it are joined with commas. Three items are kept, and a fourth turns the rest into an
    // ellipsis.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gitWarningSummary(c.output), c.summary);
    }
}

TEST(WorktreeFolderName, TakesATicketNumberOrTheBranchSlug) {
    const struct {
        const char* branch;
        const char* folder;
    } cases[] = {
        {"feature/ABC-1234-login", "shop-1234"},
        {"fix/12-ab", "shop-12-ab"},
        {"release/2.10.5", "shop-2-10-5"},
        {"Feature/Make It Work!", "shop-make-it-work"},
        {"///", "shop-branch"},
        {"", "shop-branch"},
        {"a/b/", "shop-b"},
        {"12x345678", "shop-345678"},
        {"t-\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "shop-\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93"},  // fullwidth digits
        {"!!!", "shop-branch"},
    };
    // A run of three or more digits wins over the slug: "12x345678" gives 345678, while the two
    // digits of "12-ab" are too few. The slug comes from the last path part that isn't empty, so
    // "a/b/" gives "b", and "branch" stands in when nothing usable is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        EXPECT_EQ(worktreeFolderName("shop", c.branch), c.folder);
    }
}

}  // namespace
}  // namespace tolvan
