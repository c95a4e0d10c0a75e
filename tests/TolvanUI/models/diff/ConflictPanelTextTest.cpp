/*
 * Checks the words of the panel shown for a conflicted file. title counts the conflicts from the
 * file's diff, explanation puts the kind of conflict into a sentence, and the remaining functions
 * name the two sides and phrase the question asked before one side is taken whole. The diff and
 * the conflict are passed as pointers that may be null, and each text has a fallback for that.
 */
#include "TolvanUI/models/diff/ConflictPanelText.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::ui {
namespace {

using Kind = GitDiffLine::Kind;

// Puts the lines into one hunk and leaves the optional fields empty, since the title goes by kind
// and text. The path is fixed because title takes the name from its own argument, as the last
// check of the next test shows.
GitFileDiff panelDiff(const std::vector<std::pair<Kind, std::string>>& lines) {
    GitFileDiff diff;
    diff.path = "src/app/main.c";
    GitHunk hunk;
    for (const auto& [kind, text] : lines)
        hunk.lines.push_back(GitDiffLine{kind, text, std::nullopt, std::nullopt, false});
    diff.hunks.push_back(hunk);
    return diff;
}

TEST(ConflictPanelText, TitleCountsMarkerLinesThatStartContextOrAddedLines) {
    const std::string marker = "<<<<<<< HEAD";
    // A conflict is counted by its opening marker: seven < signs at the very start of a line, with
    // or without a space after them. Removed lines do not count, because they are no longer in the
    // file. The last case has three such lines and gives 3, while six signs or a leading space
    // give 0. A count of 0 reads the same as no diff, so the title does not say 0 conflicts.
    const struct {
        const char* name;
        std::vector<std::pair<Kind, std::string>> lines;
        const char* title;
    } cases[] = {
        {"only removed markers", {{Kind::Removed, marker}, {Kind::Removed, "<<<<<<<"}}, "main.c is conflicted"},
        {"one", {{Kind::Added, marker}, {Kind::Context, "x"}}, "main.c: 1 conflict"},
        {"two", {{Kind::Added, marker}, {Kind::Context, "<<<<<<< ours"}}, "main.c: 2 conflicts"},
        {"not at the start", {{Kind::Added, " <<<<<<< HEAD"}, {Kind::Added, "x <<<<<<<"}}, "main.c is conflicted"},
        {"six signs", {{Kind::Added, "<<<<<< HEAD"}}, "main.c is conflicted"},
        {"with a branch name",
         {{Kind::Added, "<<<<<<<feature/x"}, {Kind::Added, marker}, {Kind::Added, marker}},
         "main.c: 3 conflicts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GitFileDiff diff = panelDiff(c.lines);
        EXPECT_EQ(ConflictPanelText::title("src/app/main.c", &diff), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(ConflictPanelText::title("src/app/main.c", nullptr), QStringLiteral("main.c is conflicted"));
    EXPECT_EQ(ConflictPanelText::title("README", nullptr), QStringLiteral("README is conflicted"));
    // A name that holds a place marker is shown as it is.
    const GitFileDiff one = panelDiff({{Kind::Added, marker}});
    // Qt's arg replaces place markers wherever they stand, so filling in the name first and the
    // count in a second call would put the count into the name's %2.
    EXPECT_EQ(ConflictPanelText::title("a%2b.c", &one), QStringLiteral("a%2b.c: 1 conflict"));
}

// Each way git can leave a path unmerged reads in git's words, and where the
// window may resolve, says which take keeps a path one side has no copy of.
TEST(ConflictPanelText, TheExplanationSaysHowThePathIsConflicted) {
    // An unknown kind gets the text of BothModified. Where one side has no copy, the take that
    // keeps the path is that of the side which still has it: Take Ours for DeletedByThem, Take
    // Theirs for DeletedByUs. Where resolving is not allowed, the sentence about the takes is left
    // off; the two texts about the merge window stay the same either way.
    const struct {
        std::optional<GitConflictKind> kind;
        const char* resolving;
        const char* notResolving;
    } cases[] = {
        {std::nullopt, "Both sides changed it. Pick what stays in the merge window, line by line.",
         "Both sides changed it. Pick what stays in the merge window, line by line."},
        {GitConflictKind::BothModified, "Both sides changed it. Pick what stays in the merge window, line by line.",
         "Both sides changed it. Pick what stays in the merge window, line by line."},
        {GitConflictKind::BothAdded, "Both sides added it. Pick what stays in the merge window, line by line.",
         "Both sides added it. Pick what stays in the merge window, line by line."},
        {GitConflictKind::DeletedByThem, "Deleted by them, changed by us. Take Ours keeps it, Take Theirs deletes it.",
         "Deleted by them, changed by us."},
        {GitConflictKind::DeletedByUs, "Deleted by us, changed by them. Take Theirs keeps it, Take Ours deletes it.",
         "Deleted by us, changed by them."},
        {GitConflictKind::AddedByUs,
         "Added by us: only our side has it here. Take Ours keeps it, Take Theirs deletes it.",
         "Added by us: only our side has it here."},
        {GitConflictKind::AddedByThem,
         "Added by them: only their side has it here. Take Theirs keeps it, Take Ours deletes it.",
         "Added by them: only their side has it here."},
        {GitConflictKind::BothDeleted, "Deleted by both sides. Take either side to delete it.",
         "Deleted by both sides."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolving);
        EXPECT_EQ(ConflictPanelText::explanation(c.kind, true), QString::fromUtf8(c.resolving));
        EXPECT_EQ(ConflictPanelText::explanation(c.kind, false), QString::fromUtf8(c.notResolving));
    }
}

TEST(ConflictPanelText, SidesAndTheQuestionBeforeTakingOne) {
    GitConflict conflict;
    conflict.path = "main.c";
    conflict.oursLabel = "main (HEAD)";
    conflict.theirsLabel = "feature being merged";
    // With a null conflict the label is an ellipsis, but the question must still read as a
    // sentence, so its message falls back to ours or theirs. Title and button do not depend on the
    // conflict.
    const struct {
        GitConflictSide side;
        const GitConflict* conflict;
        const char* label;
        const char* title;
        const char* button;
        const char* message;
    } cases[] = {
        {GitConflictSide::Ours, &conflict, "main (HEAD)", "Take ours for main.c?", "Take Ours",
         "The whole file as main (HEAD) has it. The other side's changes to it are dropped, and it is marked "
         "resolved."},
        {GitConflictSide::Theirs, &conflict, "feature being merged", "Take theirs for main.c?", "Take Theirs",
         "The whole file as feature being merged has it. The other side's changes to it are dropped, and it is "
         "marked resolved."},
        {GitConflictSide::Ours, nullptr, "\u2026", "Take ours for main.c?", "Take Ours",
         "The whole file as ours has it. The other side's changes to it are dropped, and it is marked resolved."},
        {GitConflictSide::Theirs, nullptr, "\u2026", "Take theirs for main.c?", "Take Theirs",
         "The whole file as theirs has it. The other side's changes to it are dropped, and it is marked resolved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ConflictPanelText::sideLabel(c.conflict, c.side), QString::fromUtf8(c.label));
        // The title shows only the last part of the path, so src/main.c reads as main.c.
        EXPECT_EQ(ConflictPanelText::confirmTitle("src/main.c", c.side), QString::fromUtf8(c.title));
        EXPECT_EQ(ConflictPanelText::confirmButton(c.side), QString::fromUtf8(c.button));
        EXPECT_EQ(ConflictPanelText::confirmMessage(c.conflict, c.side), QString::fromUtf8(c.message));
    }
    // These buttons end in an ellipsis because a question follows; confirmButton, which answers
    // that question, has none.
    EXPECT_EQ(ConflictPanelText::takeButton(GitConflictSide::Ours), QStringLiteral("Take Ours\u2026"));
    EXPECT_EQ(ConflictPanelText::takeButton(GitConflictSide::Theirs), QStringLiteral("Take Theirs\u2026"));
}

}  // namespace
}  // namespace tolvan::ui
