#include "TolvanUI/views/diff/FileDiffPane.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/views/changes/FileListRowModel.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/diff/FileDiffPaneButton.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "tests/TolvanUI/views/diff/DiffCardViewFixture.h"

namespace tolvan::ui::testing {
namespace {

// Clicks the list's row of `path`, as a user picks a file.
void fileDiffPaneClick(DiffView& v, const std::string& path) {
    FileListRows* rows = v.view->fileList()->rows();
    const auto entries = v.view->fileList()->list().entries();
    // An entry's position in the list is also its row in the model, so folders are skipped but
    // still counted.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path != path || entries[i].isFolder()) continue;
        const QRect rect = rows->visualRect(rows->model()->index(static_cast<int>(i), 0));
        // The click goes to the viewport, because an item view receives its mouse events there and
        // visualRect() is given in the viewport's coordinates.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rect.center());
        v.settle();
        return;
    }
    // Records the failure but does not stop the calling test, which carries on with the old
    // selection.
    ADD_FAILURE() << "no row for " << path;
}

// Reads the path from the tool tip, where the label keeps it in full, instead of from the drawn
// text.
QString fileDiffPanePath(QLabel* label) { return label->toolTip(); }

// Starts on a.c, which is selected without a click, and moves to a renamed file to see the header
// change. It then tries each header button in turn and checks its effect on the model, the
// clipboard or the window's links.
TEST(FileDiffPane, SelectingAFileShowsItsHeader) {
    DiffView v;
    GitDiffSummary summary = diffSummary("HEAD", "WORKTREE", {"a.c"});
    GitFileChange renamed = diffChange("lib/new.txt", GitFileChange::Status::Renamed);
    renamed.oldPath = "lib/old.txt";
    // Large enough to show that the count is drawn plainly, as "+1234" without a thousands
    // separator.
    renamed.additions = 1234;
    renamed.deletions = 5;
    summary.files.push_back(renamed);
    v.card.filesAnswer = summary;
    v.card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
        const std::string path = call.args.at(4).get<std::string>();
        // The last argument is the number of hunks: two for the renamed file, one for a.c. That
        // makes the collapse button visible for one and hidden for the other, and collapsing gives
        // exactly the indexes 0 and 1.
        return diffOf(path, "new", path == "lib/new.txt" ? 2 : 1);
    });
    v.show();
    FileDiffPane* pane = v.view->filePane();
    ASSERT_EQ(v.card.model->selectedPath(), "a.c");
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("M"));
    EXPECT_FALSE(pane->oldPathLabel()->isVisible());
    EXPECT_FALSE(pane->collapseButton()->isVisible()) << "one hunk has nothing to collapse";

    fileDiffPaneClick(v, "lib/new.txt");
    ASSERT_EQ(v.card.model->selectedPath(), "lib/new.txt");
    ASSERT_EQ(pane->shows(), FileDiffPane::Shows::Patch);
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("R"));
    EXPECT_TRUE(pane->oldPathLabel()->isVisible());
    EXPECT_EQ(fileDiffPanePath(pane->oldPathLabel()), QStringLiteral("lib/old.txt"));
    EXPECT_EQ(fileDiffPanePath(pane->pathLabel()), QStringLiteral("lib/new.txt"));
    EXPECT_EQ(pane->additionsLabel()->text(), QStringLiteral("+1234"));
    EXPECT_EQ(pane->deletionsLabel()->text(), QStringLiteral("\u22125"));
    ASSERT_TRUE(pane->collapseButton()->isVisible());
    QTest::mouseClick(pane->collapseButton(), Qt::LeftButton);
    EXPECT_EQ(v.card.model->files().states().at("lib/new.txt").collapsed, (std::set<int>{0, 1}));

    // Copy Path puts the window's text for the file on the clipboard.
    QTest::mouseClick(pane->copyButton(), Qt::LeftButton);
    ASSERT_FALSE(v.system.copied.empty());
    // The text comes from the window's copyPathText, built from the checkout and the file's new
    // path, not its old one.
    EXPECT_EQ(v.system.copied.back(), QStringLiteral("/home/you/api/lib/new.txt"));
    EXPECT_EQ(pane->copyButton()->toolTip(), QStringLiteral("Copy Path (Ctrl+Shift+C)."));

    // Open as a card; viewed on and off.
    QTest::mouseClick(pane->openButton(), Qt::LeftButton);
    ASSERT_FALSE(v.links.empty());
    EXPECT_EQ(v.links.back(), GitLink::file("lib/new.txt"));
    EXPECT_EQ(pane->viewedButton()->look().symbol, QStringLiteral("square"));
    QTest::mouseClick(pane->viewedButton(), Qt::LeftButton);
    EXPECT_TRUE(v.card.model->list().viewed().contains("lib/new.txt"));
    EXPECT_EQ(pane->viewedButton()->look().symbol, QStringLiteral("checkmark.square.fill"));
    EXPECT_EQ(pane->viewedButton()->look().symbolRole, PaletteRole::Green);
    QTest::mouseClick(pane->viewedButton(), Qt::LeftButton);
    EXPECT_FALSE(v.card.model->list().viewed().contains("lib/new.txt"));

    // The blame chip shows while blame is on and hides it when clicked.
    EXPECT_FALSE(pane->blameChip()->isVisible());
    // While the blame is on its way (seconds for a long file) the chip says so.
    v.card.client->deferNext("blame");
    v.card.model->blame().toggle();
    v.settle();
    ASSERT_TRUE(pane->blameChip()->isVisible());
    EXPECT_EQ(pane->blameChip()->text(), QStringLiteral("Blaming\u2026"));
    v.card.client->releaseAll();
    v.settle();
    EXPECT_EQ(pane->blameChip()->text(), QStringLiteral("Blame"));
    EXPECT_TRUE(pane->blameChip()->toolTip().startsWith(QStringLiteral("Who last changed each line at working tree.")));
    QTest::mouseClick(pane->blameChip(), Qt::LeftButton);
    EXPECT_FALSE(v.card.model->blame().on());
    EXPECT_FALSE(pane->blameChip()->isVisible());
}

// The chip needs a file with blame to show, so it stays hidden for a deleted file, an untracked
// file and a range that ends at INDEX. The open button is disabled only for the deleted file. For
// a single commit the help shortens the hash to its first eight digits, from "0123456789abcdef" to
// "01234567".
TEST(FileDiffPane, TheBlameChipAndOpenButtonFollowTheFile) {
    const struct Case {
        const char* name;
        const char* from;
        const char* to;
        GitFileChange::Status status;
        bool untracked;
        bool chip, open;
        const char* help;
    } cases[] = {
        {"modified", "HEAD", "WORKTREE", GitFileChange::Status::Modified, false, true, true, "working tree"},
        {"deleted", "HEAD", "WORKTREE", GitFileChange::Status::Deleted, false, false, false, ""},
        {"untracked", "HEAD", "WORKTREE", GitFileChange::Status::Added, true, false, true, ""},
        {"staged card", "HEAD", "INDEX", GitFileChange::Status::Modified, false, false, true, ""},
        {"one commit", "0123456789abcdef^", "0123456789abcdef", GitFileChange::Status::Modified, false, true, true,
         "01234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffView v(c.from, c.to);
        GitDiffSummary summary;
        GitFileChange file = diffChange("f.txt", c.status);
        file.untracked = c.untracked;
        summary.files = {file};
        v.card.filesAnswer = summary;
        v.show();
        // Blame is turned on in every case, so a hidden chip is due to the file or the range and
        // not to blame being off.
        v.card.model->blame().toggle();
        v.settle();
        FileDiffPane* pane = v.view->filePane();
        EXPECT_EQ(pane->blameChip()->isVisible(), c.chip);
        EXPECT_EQ(pane->openButton()->isEnabled(), c.open);
        if (c.chip) {
            EXPECT_EQ(pane->blameChip()->toolTip(),
                      QStringLiteral("Who last changed each line at %1. Click a hash to open that commit, click "
                                     "here to hide the blame.")
                          .arg(QLatin1String(c.help)));
        }
    }
}

// Two kinds of note: FileNote speaks about the selected file and keeps its header, while Note
// stands for the whole pane when there is no file to show.
TEST(FileDiffPane, FilesWithNothingToDrawShowTheirNote) {
    GitFileDiff binary;
    binary.path = "f.bin";
    binary.isBinary = true;
    // Neither binary nor holding any hunks, which the pane reads as a change of mode or name only.
    GitFileDiff modeOnly;
    modeOnly.path = "f.bin";
    const struct Case {
        const char* name;
        const char* to;
        std::vector<std::string> files;
        std::optional<GitFileDiff> diff;
        // Null keeps the card's own selection. "missing.c" is not in the list, so the pane falls
        // back to "Pick a file."
        const char* selectInstead;
        FileDiffPane::Shows shows;
        const char* note;
    } cases[] = {
        {"binary", "WORKTREE", {"f.bin"}, binary, nullptr, FileDiffPane::Shows::FileNote, "Binary file, no text diff."},
        {"mode only",
         "WORKTREE",
         {"f.bin"},
         modeOnly,
         nullptr,
         FileDiffPane::Shows::FileNote,
         "No text changes (mode or rename only)."},
        {"gone from the list",
         "WORKTREE",
         {"f.bin"},
         std::nullopt,
         "missing.c",
         FileDiffPane::Shows::Note,
         "Pick a file."},
        {"no changes",
         "WORKTREE",
         {},
         std::nullopt,
         nullptr,
         FileDiffPane::Shows::Note,
         "No changes between HEAD and working tree."},
        {"nothing staged",
         "INDEX",
         {},
         std::nullopt,
         nullptr,
         FileDiffPane::Shows::Note,
         "No changes between HEAD and staged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffView v("HEAD", c.to);
        // Only the first two cases script a patch; the others end in a note about the selection or
        // the range.
        if (c.diff) v.card.client->answerAlways("fileDiff", *c.diff);
        v.card.filesAnswer = diffSummary("HEAD", c.to, c.files);
        v.show();
        if (c.selectInstead) {
            v.card.model->fileLoads().selectFile(c.selectInstead);
            v.settle();
        }
        FileDiffPane* pane = v.view->filePane();
        EXPECT_EQ(pane->shows(), c.shows);
        EXPECT_EQ(pane->noteText(), QString::fromUtf8(c.note));
        // A file's note keeps the header with the viewed toggle and copy.
        if (c.shows == FileDiffPane::Shows::FileNote) {
            EXPECT_TRUE(pane->viewedButton()->isVisible());
            EXPECT_TRUE(pane->copyButton()->isVisible());
        }
    }
}

// Order matters here: the scripted failure is used up by a.c, which the card selects on its own
// when shown. The error belongs to that file and must not remain while b.c loads.
TEST(FileDiffPane, AFailedDiffShowsItsErrorOnlyWhileNoOtherLoads) {
    DiffView v;
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"});
    v.card.client->fail("fileDiff", APIError("git_failed", "could not read a.c"));
    v.show();
    FileDiffPane* pane = v.view->filePane();
    ASSERT_EQ(pane->shows(), FileDiffPane::Shows::Error);
    ASSERT_NE(pane->errorBox(), nullptr);
    EXPECT_TRUE(pane->errorBox()->lines().join(QLatin1Char('\n')).contains(QStringLiteral("ould not read a.c")));

    // Another file on its way: progress instead of the old error.
    v.card.client->deferNext("fileDiff");
    // The helper settles after its click, but the held answer keeps the pane in Progress until the
    // release below.
    fileDiffPaneClick(v, "b.c");
    EXPECT_EQ(pane->shows(), FileDiffPane::Shows::Progress);
    ASSERT_TRUE(v.card.client->release("fileDiff"));
    v.settle();
    EXPECT_EQ(pane->shows(), FileDiffPane::Shows::Patch);

    // Picking the failed file again is its retry.
    fileDiffPaneClick(v, "a.c");
    // Coming back to a.c asks the box again instead of showing the stored error, and this time the
    // answer is a patch.
    EXPECT_EQ(pane->shows(), FileDiffPane::Shows::Patch);
}

// For a conflicted file the panel takes the place of the patch, until the model says its markers
// are to be shown.
TEST(FileDiffPane, AConflictedFileShowsThePanelUntilItsMarkersAreShown) {
    DiffView v;
    // The label's text includes the path it was given, which proves the slot was called for the
    // right file.
    v.parts.conflictPanel = [](DiffCardModel&, const std::string& path, QWidget* parent) -> QWidget* {
        auto* panel = new QLabel(QString::fromStdString("conflict " + path), parent);
        panel->setObjectName(QStringLiteral("conflictStandIn"));
        return panel;
    };
    GitStatus status;
    status.entries = {diffEntry("c.txt", std::nullopt, GitFileChange::Status::Modified, false, true)};
    v.card.client->answerAlways("status", status);
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"c.txt"});
    v.show();
    FileDiffPane* pane = v.view->filePane();
    ASSERT_EQ(pane->shows(), FileDiffPane::Shows::Conflict);
    ASSERT_NE(pane->conflictWidget(), nullptr);
    // The cast is valid because the slot above always creates a QLabel.
    EXPECT_EQ(static_cast<QLabel*>(pane->conflictWidget())->text(), QStringLiteral("conflict c.txt"));
    v.card.model->conflicts().setMarkersShown("c.txt", true);
    // Checked without a settle(): the pane follows the model's change directly.
    EXPECT_EQ(pane->shows(), FileDiffPane::Shows::Patch);
}

}  // namespace
}  // namespace tolvan::ui::testing
