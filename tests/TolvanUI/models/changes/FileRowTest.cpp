/*
 * Checks the display values that change rows give their view: marks, texts, counts, padding and
 * opacity. Most tests walk a table of cases, and SCOPED_TRACE puts the case's name, letter or
 * symbol into a failure message. For file rows, rowChange builds the GitFileChange, a FileRow
 * wraps it together with its place and state in the list, and the expected values are compared
 * with what the row derives. No state passes from one test to the next.
 */
#include "TolvanUI/models/changes/FileRow.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/changes/FolderRow.h"
#include "TolvanUI/models/changes/StatusMark.h"

namespace tolvan::ui {
namespace {

using Status = GitFileChange::Status;

// The counts are optional because a missing count differs from zero. With both missing the row
// shows a word in place of numbers; with one missing, as in (5, nullopt), the missing side is
// shown as 0.
GitFileChange rowChange(std::string path, Status status, std::optional<std::int64_t> added,
                        std::optional<std::int64_t> removed, bool untracked = false,
                        std::optional<std::string> oldPath = {}) {
    GitFileChange c;
    c.path = std::move(path);
    c.status = status;
    c.additions = added;
    c.deletions = removed;
    // Kept apart from the status: the untracked cases below still carry Status::Added, yet their
    // rows show "?" and not "A".
    c.untracked = untracked;
    c.oldPath = std::move(oldPath);
    return c;
}

// Renamed and Copied share blue, so the letter alone tells those two apart.
TEST(StatusMark, EachStatusHasItsLetterAndColour) {
    const struct {
        Status status;
        const char* letter;
        PaletteRole role;
    } cases[] = {
        // clang-format off
        {Status::Added, "A", PaletteRole::Added},      {Status::Modified, "M", PaletteRole::Orange},
        {Status::Deleted, "D", PaletteRole::Red},      {Status::Renamed, "R", PaletteRole::Blue},
        {Status::Copied, "C", PaletteRole::Blue},      {Status::TypeChanged, "T", PaletteRole::Amber},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(StatusMark::letter(c.status), QString::fromLatin1(c.letter));
        EXPECT_EQ(StatusMark::role(c.status), c.role);
    }
}

// The cases also fix which mark wins. Viewed comes before untracked: the first viewed case passes
// untracked as true and still expects the check. Untracked in turn comes before the status letter.
TEST(FileRow, TextsAndMarksFollowTheChange) {
    // The removed count starts with the minus sign U+2212, not the ASCII hyphen, so an expected
    // "-3" would not match.
    const QString minus(QChar(0x2212));
    struct Case {
        const char* name;
        // The braces fill the change, depth, selected and viewed in that order. Cases that stop
        // after the depth leave both flags at their defaults.
        FileRow row;
        // Each case sets one of these two and leaves the other empty: a symbol for viewed rows, a
        // letter or "?" for the others.
        QString leadSymbol, leadText;
        PaletteRole leadRole;
        QString fileName;
        std::optional<QString> folder;
        // When a word is expected, both count texts are expected to be empty, so the view never
        // has a word and numbers to show together.
        std::optional<QString> word;
        QString added, removed;
        QString tip;
        // Viewed rows fade to 0.5 unless they are selected too, which keeps them at 1.0.
        double opacity;
    };
    const Case cases[] = {
        {"modified at the top level shows its folder",
         {rowChange("src/app/main.cpp", Status::Modified, 12, 3), 0},
         {},
         "M",
         PaletteRole::Orange,
         "main.cpp",
         QStringLiteral("src/app"),
         std::nullopt,
         "+12",
         minus + "3",
         "src/app/main.cpp",
         1.0},
        {"nested rows leave the folder to the folder rows",
         {rowChange("src/app/main.cpp", Status::Deleted, 0, 40), 2},
         {},
         "D",
         PaletteRole::Red,
         "main.cpp",
         std::nullopt,
         std::nullopt,
         "+0",
         minus + "40",
         "src/app/main.cpp",
         1.0},
        {"a file at the root has no folder part",
         {rowChange("README.md", Status::Added, 5, std::nullopt), 0},
         {},
         "A",
         PaletteRole::Added,
         "README.md",
         std::nullopt,
         std::nullopt,
         "+5",
         minus + "0",
         "README.md",
         1.0},
        {"binary",
         {rowChange("img/logo.png", Status::Modified, std::nullopt, std::nullopt), 0},
         {},
         "M",
         PaletteRole::Orange,
         "logo.png",
         QStringLiteral("img"),
         QStringLiteral("Binary"),
         {},
         {},
         "img/logo.png",
         1.0},
        {"untracked without counts is new",
         {rowChange("notes.txt", Status::Added, std::nullopt, std::nullopt, true), 0},
         {},
         "?",
         PaletteRole::Added,
         "notes.txt",
         std::nullopt,
         QStringLiteral("New"),
         {},
         {},
         "notes.txt",
         1.0},
        {"untracked with counts shows them",
         {rowChange("notes.txt", Status::Added, 4, std::nullopt, true), 0},
         {},
         "?",
         PaletteRole::Added,
         "notes.txt",
         std::nullopt,
         std::nullopt,
         "+4",
         minus + "0",
         "notes.txt",
         1.0},
        {"a rename's tip names both paths",
         {rowChange("new/b.txt", Status::Renamed, 1, 1, false, "old/a.txt"), 0},
         {},
         "R",
         PaletteRole::Blue,
         "b.txt",
         QStringLiteral("new"),
         std::nullopt,
         "+1",
         minus + "1",
         QStringLiteral("old/a.txt \u2192 new/b.txt"),
         1.0},
        {"viewed shows the check and fades",
         {rowChange("a.txt", Status::Modified, 1, 0, true), 0, false, true},
         "checkmark",
         {},
         PaletteRole::Added,
         "a.txt",
         std::nullopt,
         std::nullopt,
         "+1",
         minus + "0",
         "a.txt",
         0.5},
        {"viewed and selected does not fade",
         {rowChange("a.txt", Status::Modified, 1, 0), 0, true, true},
         "checkmark",
         {},
         PaletteRole::Added,
         "a.txt",
         std::nullopt,
         std::nullopt,
         "+1",
         minus + "0",
         "a.txt",
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRow::LeadingMark lead = c.row.leadingMark();
        EXPECT_EQ(lead.symbol, c.leadSymbol);
        EXPECT_EQ(lead.text, c.leadText);
        EXPECT_EQ(lead.role, c.leadRole);
        // The expected help follows from the expected letter, so "?" cases need the sentence and
        // all others need no help. The viewed untracked row has an empty letter and so expects
        // none. QString treats null and empty as equal here.
        EXPECT_EQ(lead.help, c.leadText == "?" ? QStringLiteral("Untracked file.") : QString());
        EXPECT_EQ(c.row.name(), c.fileName);
        EXPECT_EQ(c.row.folderPart(), c.folder);
        const FileRow::Counts counts = c.row.counts();
        EXPECT_EQ(counts.word, c.word);
        EXPECT_EQ(counts.added, c.added);
        EXPECT_EQ(counts.removed, c.removed);
        EXPECT_EQ(c.row.toolTip(), c.tip);
        EXPECT_DOUBLE_EQ(c.row.opacity(), c.opacity);
    }
}

TEST(FileRow, StageMarksNameTheirStateAndNoneLeavesNoMark) {
    const struct {
        StageState state;
        const char* symbol;
        PaletteRole role;
        const char* help;
    } cases[] = {
        {StageState::Staged, "checkmark.square.fill", PaletteRole::Accent, "Staged. Click to unstage."},
        {StageState::Partial, "minus.square.fill", PaletteRole::Accent, "Partly staged. Click to stage all of it."},
        {StageState::Unstaged, "square", PaletteRole::Secondary, "Click to stage."},
        {StageState::Conflicted, "exclamationmark.triangle.fill", PaletteRole::Amber,
         "Conflicted. Click to resolve it in the merge window."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The row has no change set, so the mark has to come from the stage alone.
        FileRow row;
        row.stage = c.state;
        // ASSERT and not EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(row.stageMark());
        EXPECT_EQ(row.stageMark()->symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(row.stageMark()->role, c.role);
        EXPECT_EQ(row.stageMark()->help, QString::fromLatin1(c.help));
    }
    // A row whose stage was never set has no mark, so a list without staging needs no extra flag.
    EXPECT_FALSE(FileRow{}.stageMark());
}

TEST(FolderAndFileRows, IndentByDepthAndFolderRowsShowSumsAndDoneState) {
    FileRow file;
    file.depth = 2;
    EXPECT_EQ(file.leadingPadding(), 34);
    // The values after the path are the depth, added, removed, done and collapsed. At the same
    // depth of 2 the folder row is padded 30 and the file row 34, so the two paddings can't be
    // swapped for one another.
    FolderRow folder{QStringLiteral("src/lib"), 2, 0, 7, false, true};
    EXPECT_EQ(folder.leadingPadding(), 30);
    EXPECT_EQ(folder.addedText(), QStringLiteral("+0"));
    EXPECT_EQ(folder.removedText(), QChar(0x2212) + QStringLiteral("7"));
    EXPECT_EQ(folder.chevronSymbol(), QStringLiteral("chevron.right"));
    EXPECT_DOUBLE_EQ(folder.opacity(), 1.0);
    folder.collapsed = false;
    // A done folder fades to 0.55, slightly less than the 0.5 of a viewed file.
    folder.done = true;
    EXPECT_EQ(folder.chevronSymbol(), QStringLiteral("chevron.down"));
    EXPECT_DOUBLE_EQ(folder.opacity(), 0.55);
}

}  // namespace
}  // namespace tolvan::ui
