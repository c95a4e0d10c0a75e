/*
 * Tests the rules by which GridEditor stages edits, allows them, and lets them go again. Most
 * tests use GridEditorHarness: three rows (1 ann, 2 NULL, 3 cy), a fake client, and save hooks
 * that write back into the harness's grid. The caller passes the loaded text along with a cell
 * edit, and the edit counts as a change only against that text. Saves and questions are
 * coroutines, so the tests drain ManualClock before they check what came of them.
 */
#include "TolvanUI/models/grid/GridEditor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/grid/GridData.h"
#include "tests/TolvanUI/models/grid/GridEditorFixture.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using Row = GridData::Row;
using testing::GridEditorHarness;
using testing::gridEditorTestGrid;
using testing::gridEditorTestTarget;

// Changes are counted by row. A loaded row counts once however many of its cells are edited and
// even if it is also marked deleted, and a new row counts once.
TEST(GridEditor, StagingKeepsOnlyRealChangesAndCountsRows) {
    using Step = std::function<void(GridEditor&)>;
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        std::int64_t count;
        QString text;
    } cases[] = {
        {"nothing", {}, 0, "0 changes"},
        {"loaded text back removes the edit",
         {[](GridEditor& e) { e.setCell(0, 1, CellEdit::value("x"), "ann"); },
          [](GridEditor& e) { e.setCell(0, 1, CellEdit::value("ann"), "ann"); }},
         0,
         "0 changes"},
        {"NULL over NULL is no change",
         {[](GridEditor& e) { e.setCell(1, 1, CellEdit::null(), std::nullopt); }},
         0,
         "0 changes"},
        {"empty text over NULL is a change",
         {[](GridEditor& e) { e.setCell(1, 1, CellEdit::value(""), std::nullopt); }},
         1,
         "1 change"},
        {"DEFAULT is always a change",
         {[](GridEditor& e) { e.setCell(0, 0, CellEdit::defaultValue(), "1"); }},
         1,
         "1 change"},
        {"three cells of one row count once, deleted still once",
         {[](GridEditor& e) { e.setCell(2, 0, CellEdit::value("9"), "3"); },
          [](GridEditor& e) { e.setCell(2, 1, CellEdit::null(), "cy"); },
          [](GridEditor& e) { e.setCell(2, 1, CellEdit::value("z"), "cy"); },
          [](GridEditor& e) { e.toggleDeleted({2}, {}); }},
         1,
         "1 change"},
        {"a new row makes two",
         {[](GridEditor& e) { e.setCell(2, 0, CellEdit::value("9"), "3"); }, [](GridEditor& e) { e.addRow(); }},
         2,
         "2 changes"},
        {"deleting rows all marked restores them",
         {[](GridEditor& e) {
              // The first list holds loaded rows, the second new rows. Neither row is marked yet,
              // so both become marked.
              e.toggleDeleted({0, 1}, {});
          },
          [](GridEditor& e) {
              // Now every listed row is marked, so the same call takes the marks off again and the
              // count returns to 0.
              e.toggleDeleted({0, 1}, {});
          }},
         0,
         "0 changes"},
        {"one unmarked row marks them all",
         {[](GridEditor& e) { e.toggleDeleted({0}, {}); },
          [](GridEditor& e) {
              // Row 0 is marked and row 1 is not. One unmarked row is enough to mark the whole
              // list, which gives 2. Flipping each row by itself would leave only row 1 marked and
              // give 1.
              e.toggleDeleted({0, 1}, {});
          }},
         2,
         "2 changes"},
        {"deleting new rows keeps the others in order",
         {[](GridEditor& e) { e.addRow(); }, [](GridEditor& e) { e.addRow(); },
          [](GridEditor& e) { e.setNewCell(1, 1, CellEdit::value("keep")); },
          [](GridEditor& e) {
              // There are just two new rows, so index 7 matches none and is ignored. Index 0 is
              // removed, which leaves one change.
              e.toggleDeleted({}, {0, 7});
          }},
         1,
         "1 change"},
        {"revert a cell",
         {[](GridEditor& e) { e.setCell(0, 1, CellEdit::value("x"), "ann"); },
          [](GridEditor& e) { e.revertCell(0, 1); }},
         0,
         "0 changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h;
        // The steps run in order on one editor, and each case gets a fresh harness, so no edits
        // carry over between cases.
        for (const Step& step : c.steps) step(h.editor);
        EXPECT_EQ(h.editor.changeCount(), c.count);
        EXPECT_EQ(h.editor.changesText(), c.text);
        // When the last edit of a row is taken back, the row's entry must go too. An entry without
        // cells would stand for a row with no change.
        for (const auto& [row, cells] : h.editor.edits().cells) EXPECT_FALSE(cells.empty()) << row;
    }
    // The table above checks only the count. This part checks which new row survives.
    GridEditorHarness h;
    h.editor.addRow();
    h.editor.addRow();
    h.editor.setNewCell(1, 1, CellEdit::value("keep"));
    // Removing new row 0 moves the row with "keep" from index 1 to 0, while its cell stays in
    // column 1. New rows are addressed by position, so an index taken before a removal may mean
    // another row afterwards.
    h.editor.toggleDeleted({}, {0});
    ASSERT_EQ(h.editor.edits().inserted.size(), 1u);
    EXPECT_EQ(h.editor.edits().inserted[0].at(1), CellEdit::value("keep"));
}

TEST(GridEditor, AccessAndTargetDecideWhetherEditsMayBeStaged) {
    // Before any reset there is no target and access is read-only. That is not a refusal, so there
    // is no reason to report, and setCell returns false without staging.
    GridEditor fresh;
    EXPECT_FALSE(fresh.canEdit());
    EXPECT_EQ(fresh.notEditableReason(), std::nullopt);
    EXPECT_FALSE(fresh.setCell(0, 0, CellEdit::value("x"), "1"));
    EXPECT_EQ(fresh.title(), "the grid");

    const EditTarget target = gridEditorTestTarget(SQLDialect::postgres);
    int computed = 0;
    // Counts its own calls, to show when the editor asks for a target and when it uses the one it
    // has.
    auto compute = [&]() -> std::optional<GridEditor::Target> {
        ++computed;
        return GridEditor::Target(target);
    };
    GridEditor editor;
    editor.setAccess(DBAccess::ReadOnly, compute);  // same access: nothing
    EXPECT_FALSE(editor.target());
    // Leaving read-only without a known target is what calls compute, for the first time here.
    editor.setAccess(DBAccess::Preview, compute);
    EXPECT_TRUE(editor.canEdit());
    editor.setAccess(DBAccess::Direct, compute);  // the known target is kept
    EXPECT_EQ(computed, 1);
    // Going back to read-only drops the target, so the next writable access has to compute it
    // again. That makes the second call.
    editor.setAccess(DBAccess::ReadOnly, compute);
    EXPECT_FALSE(editor.target());
    editor.setAccess(DBAccess::Direct, compute);
    EXPECT_EQ(computed, 2);

    // A refused target is known but not editable. Its reason must reach both notEditableReason and
    // the writer's error.
    editor.reset(GridEditor::Target(std::unexpected(EditTarget::NotEditable{"The columns come from two tables."})),
                 DBAccess::Direct);
    EXPECT_FALSE(editor.canEdit());
    EXPECT_EQ(editor.notEditableReason(), QString("The columns come from two tables."));
    const GridData grid = gridEditorTestGrid();
    editor.writer().showStatements(grid);
    EXPECT_EQ(editor.writer().error(), QString("The columns come from two tables."));
    // With no target at all there is no reason to quote, so the writer falls back to a general
    // text.
    editor.reset(std::nullopt, DBAccess::Direct);
    editor.writer().showStatements(grid);
    EXPECT_EQ(editor.writer().error(), QString("Not editable."));
}

// With nothing staged, askOrRun runs the action without a question. With edits it holds the action
// back until the question is answered, and runs it only once the edits are written or discarded.
TEST(GridEditor, QuestionsRunTheirActionOnlyAfterACommitOrADiscard) {
    const struct Case {
        const char* name;
        bool withEdits;
        // The value in the first case is not used, since no question comes up without edits.
        int answer;  // 0 save, 1 discard, 2 cancel, 3 save on a preview connection then close the sheet
        int runs;
        std::int64_t editsAfter;
    } cases[] = {
        {"no edits: at once", false, 2, 1, 0},
        {"save on a direct connection", true, 0, 1, 0},
        {"discard", true, 1, 1, 0},
        {"cancel", true, 2, 0, 1},
        {"preview, sheet closed", true, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h(c.answer == 3 ? DBAccess::Preview : DBAccess::Direct);
        if (c.withEdits) h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
        if (c.answer == 3) {
            WriteResult previewed;
            // With a preview in the reply, the save stops at the sheet and commits nothing. The
            // reply must be set before the question is answered, because that answer starts the
            // save.
            previewed.preview = WritePreview{Uuid::random(), true, std::nullopt, Timestamp{}};
            h.client->answer("writeRows", previewed);
        }
        int runs = 0;
        QSignalSpy asked(&h.editor, &GridEditor::askingChanged);
        auto task = h.editor.askOrRun("sorting", [&runs]() -> QCoro::Task<> {
            ++runs;
            co_return;
        });
        ManualClock::drain();
        if (c.withEdits) {
            ASSERT_TRUE(h.editor.asking());
            EXPECT_EQ(h.editor.asking()->what, "sorting");
            const QUuid id = h.editor.asking()->id;
            // An answer counts only if it carries the id of the open question. A late answer to an
            // earlier question must leave this one standing.
            h.editor.answerCancel(QUuid::createUuid());  // another question's answer
            ASSERT_TRUE(h.editor.asking());
            if (c.answer == 0 || c.answer == 3) {
                auto answered = h.editor.answerSave(id);
                ManualClock::drain();
            } else if (c.answer == 1) {
                auto answered = h.editor.answerDiscard(id);
                ManualClock::drain();
            } else {
                h.editor.answerCancel(id);
            }
            // The question goes away with each of the answers, even where the save is still
            // waiting in the sheet.
            EXPECT_FALSE(h.editor.asking());
            // Closing the sheet without Apply gives up the save. The held action must then not
            // run, and the edit stays staged: 0 runs, 1 change.
            if (c.answer == 3) h.editor.writer().closeSheet();
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(h.editor.changeCount(), c.editsAfter);
    }
}

// Save and discard settle the matter: the callback runs once and the mark is cleared. Revert drops
// the edits too, but leaves the mark in place and does not run the callback.
TEST(GridEditor, ElsewhereStateSettlesOnSaveOrDiscardButNotOnRevert) {
    const struct Case {
        const char* name;
        GridEditor::Elsewhere what;
        int action;  // 0 discard, 1 revert, 2 save
        int settledRuns;
    } cases[] = {
        {"closed, discard", GridEditor::Elsewhere::Closed, 0, 1},
        {"closed, revert", GridEditor::Elsewhere::Closed, 1, 0},
        {"changed, save", GridEditor::Elsewhere::Changed, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h;
        h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
        // The edited row and this new row together give the 2 unsaved changes in the text below.
        h.editor.addRow();
        int settled = 0;
        h.editor.markElsewhere(c.what, [&settled] { ++settled; });
        EXPECT_EQ(h.editor.elsewhereText(), c.what == GridEditor::Elsewhere::Closed
                                                ? QString("This card was closed on another device and has 2 unsaved "
                                                          "changes. Save or Discard, then it closes here too.")
                                                : QString("This card was changed on another device and has 2 unsaved "
                                                          "changes. They are kept as they are here."));
        if (c.action == 0) h.editor.discard();
        if (c.action == 1) h.editor.revert();
        if (c.action == 2) {
            // The harness uses direct access by default, so this save commits without waiting in a
            // sheet.
            auto task = h.editor.writer().save();
            ManualClock::drain();
        }
        EXPECT_EQ(settled, c.settledRuns);
        // The text is gone in all three cases because nothing is staged any more. Only the next
        // check tells a settled mark from one that merely has no edits to warn about.
        EXPECT_EQ(h.editor.elsewhereText(), std::nullopt);
        EXPECT_EQ(h.editor.elsewhere().has_value(), c.settledRuns == 0);
    }
}

TEST(GridEditor, StagesTenThousandCellsAndBuildsOneStatementPerRow) {
    GridEditorHarness h;
    std::vector<Row> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back(Row{std::to_string(i), "v"});
    // Keeps the columns and swaps the three rows for 10000. This must come before statements() is
    // called with the grid, as the edits name their rows by index.
    h.grid = GridData(h.grid.columns, rows, {});
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(h.editor.setCell(i, 1, CellEdit::value("w"), "v"));
    const auto built = h.editor.statements(h.grid);
    // Must hold before the result is dereferenced, since building the statements can fail.
    ASSERT_TRUE(built);
    // One cell is edited in each row, so 10000 rows give 10000 statements and the same number of
    // changes.
    EXPECT_EQ(built->size(), 10000u);
    EXPECT_EQ(h.editor.changeCount(), 10000);
}

}  // namespace
}  // namespace tolvan::ui
