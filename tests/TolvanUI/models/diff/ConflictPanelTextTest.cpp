#include "TolvanUI/models/diff/ConflictPanelText.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::ui {
namespace {

using Kind = GitDiffLine::Kind;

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
    EXPECT_EQ(ConflictPanelText::title("a%2b.c", &one), QStringLiteral("a%2b.c: 1 conflict"));
}

TEST(ConflictPanelText, SidesAndTheQuestionBeforeTakingOne) {
    GitConflict conflict;
    conflict.path = "main.c";
    conflict.oursLabel = "main (HEAD)";
    conflict.theirsLabel = "feature being merged";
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
        EXPECT_EQ(ConflictPanelText::confirmTitle("src/main.c", c.side), QString::fromUtf8(c.title));
        EXPECT_EQ(ConflictPanelText::confirmButton(c.side), QString::fromUtf8(c.button));
        EXPECT_EQ(ConflictPanelText::confirmMessage(c.conflict, c.side), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(ConflictPanelText::takeButton(GitConflictSide::Ours), QStringLiteral("Take Ours\u2026"));
    EXPECT_EQ(ConflictPanelText::takeButton(GitConflictSide::Theirs), QStringLiteral("Take Theirs\u2026"));
}

}  // namespace
}  // namespace tolvan::ui
