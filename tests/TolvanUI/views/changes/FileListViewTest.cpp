/*
 * Drives the changed files list as its owner would and checks what it reports back. A fixture
 * hands the view a card of files and stages, and turns most callbacks of the view into lines of a
 * log that tests compare as a whole. The order callback is the exception: it writes the order and
 * the filter flag into the fixture's card and hands the card back to the list. Selection goes one
 * way, so a click only reports the path and a test has to set it in the next card. Copied paths
 * land in the system recorder, not in the log.
 */
#include "TolvanUI/views/changes/FileListView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/views/changes/FileListRowModel.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/changes/FileRowPainter.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui {
namespace {

// Gives each change the same counts, 2 added and 1 deleted, so that a folder's total can be worked
// out from its number of files. Tests that need a file without counts reset both.
GitFileChange viewChange(std::string path, GitFileChange::Status status = GitFileChange::Status::Modified) {
    GitFileChange c;
    c.path = std::move(path);
    c.status = status;
    c.additions = 2;
    c.deletions = 1;
    return c;
}

// Puts a comma before each path but the first, so a list fits in one log line: a and b give "a,b",
// and an empty list gives an empty string.
std::string viewJoined(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& p : paths) out += (out.empty() ? "" : ",") + p;
    return out;
}

// A working-tree card of 33 files (a tree): src/a.txt staged, src/b.txt
// unstaged, src/c.txt in conflict, 30 unstaged files under lib/.
ChangedFilesCard viewCard() {
    ChangedFilesCard card;
    card.files = {viewChange("src/a.txt"), viewChange("src/b.txt"), viewChange("src/c.txt")};
    card.stages = {
        {"src/a.txt", StageState::Staged}, {"src/b.txt", StageState::Unstaged}, {"src/c.txt", StageState::Conflicted}};
    for (int i = 0; i < 30; ++i) {
        const std::string path = "lib/f" + std::to_string(i) + ".txt";
        card.files.push_back(viewChange(path));
        card.stages[path] = StageState::Unstaged;
    }
    card.canStage = card.canDiscard = card.canResolve = true;
    return card;
}

// Owns the view together with everything its callbacks touch. The recorder is declared before the
// view because the view's constructor takes its address. The callbacks capture this, so an object
// of this type must stay where it was built.
struct ChangedFilesView {
    ChangedFilesView() : view(&system) {
        ChangedFilesActions a;
        a.select = [this](const std::string& p) { log.push_back("select " + p); };
        a.requestFocus = [this] { log.push_back("focus"); };
        a.toggleStage = [this](const std::string& p) { log.push_back("toggleStage " + p); };
        a.stage = [this](const GitStageRequest& r) {
            log.push_back(std::string(wireName(r.command)) + " " + viewJoined(r.paths));
        };
        a.stagePaths = [this](GitStageCommand c, const std::vector<std::string>& paths) {
            log.push_back("stagePaths " + std::string(wireName(c)) + " " + viewJoined(paths));
        };
        a.toggleStageAll = [this](const std::vector<std::string>& p) { log.push_back("stageAll " + viewJoined(p)); };
        a.rollback = [this](const std::vector<std::string>& p) { log.push_back("rollback " + viewJoined(p)); };
        a.rollbackFolder = [this](const std::string& p) { log.push_back("rollbackFolder " + p); };
        a.resolve = [this](const std::string& p) { log.push_back("resolve " + p); };
        a.toggleViewed = [this](const std::string& p) { log.push_back("viewed " + p); };
        a.openFile = [this](const std::string& p) { log.push_back("open " + p); };
        // Plays the owner's part: the order the list reports becomes part of the card and goes
        // back to the list. It adds nothing to the log, so exact log comparisons are not disturbed
        // by filtering or a new card.
        a.writeOrder = [this](const std::vector<std::string>& order, bool filtered) {
            card.order = order;
            card.listFiltered = filtered;
            view.list().setCard(card);
        };
        // The callbacks go in before the first card, so the order reported for that card already
        // reaches writeOrder.
        view.list().setActions(a);
        view.resize(360, 900);
        view.show();
        setCard(viewCard());
    }
    // Keeps the order and the filter flag the list has reported. Tests often start from a fresh
    // viewCard(), whose order is empty, and without these two lines that would wipe what the list
    // wrote.
    void setCard(ChangedFilesCard next) {
        next.order = card.order;
        next.listFiltered = card.listFiltered;
        card = std::move(next);
        view.list().setCard(card);
        QApplication::processEvents();
    }
    FileListRows& rows() const { return *view.rows(); }
    // The id is a file's path, or "d:" and the path for a folder, as in "d:src". A row that is not
    // shown, such as a file in a folded folder, gives -1.
    int rowOf(const std::string& id) const { return rows().rows().rowOf(id); }
    // The rectangle is in viewport coordinates, the ones click() expects. The check on the row
    // does not stop the test; it names the missing id in the output and goes on.
    QRect rectOf(const std::string& id) const {
        const int row = rowOf(id);
        EXPECT_GE(row, 0) << id;
        return rows().visualRect(rows().rows().index(row));
    }
    // An item view receives its mouse events on the viewport, so the click is sent there and not
    // to the view itself.
    void click(const QPoint& at) {
        QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Opens the row's menu and triggers the entry with this command id.
    void choose(const std::string& id, const char* command) {
        // A failed ASSERT returns from this helper, not from the test that called it, so the calls
        // after it still run and the log comparison then fails as well.
        ASSERT_TRUE(rows().showMenu(rowOf(id), rows().mapToGlobal(QPoint(20, 10)))) << id;
        QMenu* menu = rows().openMenu();
        ASSERT_NE(menu, nullptr);
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << id << " " << command;
        action->trigger();
        menu->close();
        QApplication::processEvents();
    }

    testing::RecordingSystemActions system;
    FileListView view;
    ChangedFilesCard card;
    std::vector<std::string> log;
};

TEST(FileListView, AClickSelectsTheFileAndTheStageMarkStagesIt) {
    ChangedFilesView v;
    // Watches the model for the whole test and aborts on the first broken rule of Qt's item
    // models, such as rows changed without the matching signals.
    QAbstractItemModelTester tester(&v.rows().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    v.click(v.rectOf("src/b.txt").center());
    const FileList::Entry* b = v.rows().rows().entry(v.rowOf("src/b.txt"));
    ASSERT_NE(b, nullptr);
    // The second click lands in the same row but inside its mark. It must add one toggleStage line
    // and no further select or focus.
    v.click(FileRowPainter::stageMarkRect(*b->file(), v.rectOf("src/b.txt")).center());
    EXPECT_EQ(v.log, (std::vector<std::string>{"select src/b.txt", "focus", "toggleStage src/b.txt"}));

    // The card selects it; the row shows it.
    ChangedFilesCard next = v.card;
    next.selectedPath = "src/b.txt";
    v.setCard(next);
    EXPECT_TRUE(v.rows().rows().entry(v.rowOf("src/b.txt"))->file()->selected);
}

TEST(FileListView, MenusCallTheCardWithTheFileOrTheFoldersPaths) {
    ChangedFilesView v;
    v.choose("src/b.txt", FileList::kStage);
    v.choose("src/a.txt", FileList::kUnstage);
    v.choose("src/b.txt", FileList::kRollback);
    v.choose("src/c.txt", FileList::kResolve);
    v.choose("src/a.txt", FileList::kViewed);
    v.choose("src/a.txt", FileList::kOpenFile);
    // A folder goes through stagePaths with the paths of all its files, the staged and the
    // conflicted one included, while its rollback passes the folder's own path.
    v.choose("d:src", FileList::kStage);
    v.choose("d:src", FileList::kUnstage);
    v.choose("d:src", FileList::kRollback);
    // Copying strips the "d:" from a folder's id, so the recorder gets "lib". These two choices
    // leave no trace in the log.
    v.choose("d:lib", FileList::kCopyPath);
    v.choose("src/b.txt", FileList::kCopyPath);
    EXPECT_EQ(v.log, (std::vector<std::string>{
                         "stage src/b.txt", "unstage src/a.txt", "rollback src/b.txt", "resolve src/c.txt",
                         "viewed src/a.txt", "open src/a.txt", "stagePaths stage src/a.txt,src/b.txt,src/c.txt",
                         "stagePaths unstage src/a.txt,src/b.txt,src/c.txt", "rollbackFolder src"}));
    EXPECT_EQ(v.system.copied, (std::vector<QString>{QStringLiteral("lib"), QStringLiteral("src/b.txt")}));

    // A conflicted file offers no staging at all.
    ASSERT_TRUE(v.rows().showMenu(v.rowOf("src/c.txt"), QPoint(0, 0)));
    EXPECT_EQ(v.rows().openMenu()->findChild<QAction*>(QString::fromLatin1(FileList::kStage)), nullptr);
    v.rows().openMenu()->close();
}

TEST(FileListView, StageAllStagesTheRestAndFollowsTheFilter) {
    ChangedFilesView v;
    IconButton* stageAll = v.view.stageAllButton();
    ASSERT_TRUE(stageAll->isVisible());
    // One file of the 33 is staged, so this is the symbol for a partly staged list.
    EXPECT_EQ(stageAll->symbol(), QStringLiteral("minus.square.fill"));
    EXPECT_EQ(stageAll->accessibleName(), QStringLiteral("Stage All"));
    EXPECT_EQ(v.view.viewedLabel()->text(), QStringLiteral("0/33"));
    EXPECT_EQ(v.view.keys()->text(), QStringLiteral("j k \u2423 s u d"));

    // Typed in capitals to show that the filter ignores case. It matches the folder part too: the
    // three files under src stay and the 30 under lib go.
    QTest::keyClicks(v.view.filterField(), QStringLiteral("SRC"));
    QApplication::processEvents();
    EXPECT_EQ(v.card.order, (std::vector<std::string>{"src/a.txt", "src/b.txt", "src/c.txt"}));
    EXPECT_TRUE(v.card.listFiltered);
    EXPECT_EQ(stageAll->toolTip(), QStringLiteral("Click to stage all that match the filter."));
    // The button passes every path the filter left, also the one already staged and the one in
    // conflict.
    QTest::mouseClick(stageAll, Qt::LeftButton);
    EXPECT_EQ(v.log.back(), "stageAll src/a.txt,src/b.txt,src/c.txt");

    v.view.filterField()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(v.card.listFiltered);
    EXPECT_EQ(v.card.order.size(), 33u);

    // Off the working tree there is nothing to stage.
    ChangedFilesCard other = viewCard();
    // The card keeps canStage set; emptying the stages is enough to hide the button.
    other.stages.clear();
    v.setCard(other);
    EXPECT_FALSE(stageAll->isVisible());
}

TEST(FileListView, AFolderFoldsOnAClickAndOpensForASelectionInside) {
    ChangedFilesView v;
    ASSERT_GE(v.rowOf("lib/f3.txt"), 0);
    v.click(v.rectOf("d:lib").center());
    EXPECT_EQ(v.rowOf("lib/f3.txt"), -1);
    EXPECT_GE(v.rowOf("d:lib"), 0);
    EXPECT_TRUE(v.log.empty());  // folding selects nothing

    // The next-file key lands inside: the folder opens and the row is shown.
    v.view.resize(360, 120);
    QApplication::processEvents();
    ChangedFilesCard next = v.card;
    next.selectedPath = "lib/f29.txt";
    v.setCard(next);
    ASSERT_GE(v.rowOf("lib/f29.txt"), 0);
    EXPECT_TRUE(v.rows().viewport()->rect().intersects(v.rectOf("lib/f29.txt")));

    // The selected file is still inside, yet folding by hand holds: a selection opens the folder
    // when it arrives, not for as long as it stays.
    v.click(v.rectOf("d:lib").center());
    EXPECT_EQ(v.rowOf("lib/f29.txt"), -1);
    v.click(v.rectOf("d:lib").center());
    EXPECT_GE(v.rowOf("lib/f29.txt"), 0);
}

TEST(FileListView, TipsNameTheStageMarkAndTheRename) {
    ChangedFilesView v;
    ChangedFilesCard next = viewCard();
    GitFileChange renamed = viewChange("src/new.txt", GitFileChange::Status::Renamed);
    renamed.oldPath = "src/old.txt";
    next.files.push_back(renamed);
    v.setCard(next);
    const QRect rect = v.rectOf("src/new.txt");
    // The tip depends on the point within the row. The middle of a renamed file gives both paths,
    // while the stage mark, tried below, explains its own click.
    EXPECT_EQ(v.rows().toolTipAt(rect.center()), QStringLiteral("src/old.txt \u2192 src/new.txt"));
    const FileList::Entry* a = v.rows().rows().entry(v.rowOf("src/a.txt"));
    EXPECT_EQ(v.rows().toolTipAt(FileRowPainter::stageMarkRect(*a->file(), v.rectOf("src/a.txt")).center()),
              QStringLiteral("Staged. Click to unstage."));
}

// The tree in both looks: the filter row, then the rows of the list in its
// order, each with its mark, name and counts; a long name fits whole.
TEST(FileListViewScreenshots, TreeWithMarks) {
    ChangedFilesView v;
    ChangedFilesCard next = viewCard();
    GitFileChange binary = viewChange("assets/logo.png");
    // Both files have no counts, and the untracked flag tells them apart: the tracked one reads
    // "Binary", the other "New" with a question mark in place of its status letter.
    binary.additions.reset();
    binary.deletions.reset();
    GitFileChange untracked = viewChange("assets/new-notes-with-a-long-name.md", GitFileChange::Status::Added);
    untracked.additions.reset();
    untracked.deletions.reset();
    untracked.untracked = true;
    next.files.push_back(binary);
    next.files.push_back(untracked);
    next.files.push_back(viewChange("docs/guide/deep/nested/page.md", GitFileChange::Status::Deleted));
    next.stages["src/a.txt"] = StageState::Partial;
    // Two viewed files of 36, the card's 33 and the three added here, make the "2/36" expected in
    // the filter row.
    next.viewed = {"src/b.txt", "docs/guide/deep/nested/page.md"};
    next.selectedPath = "src/a.txt";
    v.setCard(next);
    v.view.resize(340, 360);
    // Folder rows add up their files: lib has 30 files of +2 and −1, hence +60 −30, and assets has
    // no counts, hence zeros. The folders down to page.md share one row because none of them holds
    // anything else. The minus is U+2212, not a hyphen.
    QStringList expected{QStringLiteral("assets +0 \u22120"),
                         QStringLiteral("M logo.png Binary"),
                         QStringLiteral("? new-notes-with-a-long-name.md New"),
                         QStringLiteral("docs/guide/deep/nested +2 \u22121"),
                         QStringLiteral("page.md +2 \u22121"),
                         QStringLiteral("lib +60 \u221230")};
    // The view is 360 pixels high, so the list of visible rows ends at f8 though the folder goes
    // on to f29.
    for (int i = 0; i < 9; ++i) expected << QStringLiteral("M f%1.txt +2 \u22121").arg(i);
    for (const testing::Shot& shot : testing::expectSoundShots(
             v.view, QStringLiteral("changes-list"), QStringLiteral("tree"), [] { QApplication::processEvents(); })) {
        QStringList shown;
        for (const QStringList& row : testing::shownRowTexts(shot, v.rows(), v.view))
            shown << row.join(QLatin1Char(' '));
        EXPECT_EQ(shown, expected);
        // value(0) gives an empty string when no line was found, so that case fails the comparison
        // instead of reading past the end.
        EXPECT_EQ(shot.lines(&v.view, &v.view).value(0), QStringLiteral("Filter files 2/36 j k \u2423 s u d"));
    }
}

}  // namespace
}  // namespace tolvan::ui
