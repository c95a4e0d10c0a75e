/*
 * Runs saves of staged edits through a harness with a scripted client, then checks the calls sent,
 * the grid, the edits left and the waiting action. A direct write commits in one writeRows call; a
 * preview keeps its result in a sheet until apply sends the same statements again with the
 * preview's id. After a commit the edits clear and the action runs once; a failure keeps the edits
 * and drops the action. ManualClock::drain runs pending work, so checks made before it see a save
 * in flight.
 */
#include "TolvanUI/models/grid/GridWriter.h"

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
using tolvan::testing::FakeScript;

TEST(GridWriter, DirectWriteCommitsAtOncePutsRowsInAndRunsTheWaitingAction) {
    GridEditorHarness h;
    h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
    h.editor.toggleDeleted({2}, {});
    const auto index = h.editor.addRow();
    ASSERT_TRUE(index);
    h.editor.setNewCell(*index, 0, CellEdit::value("4"));
    WriteResult result;
    // One list per statement, in the order sent and not the order staged: the delete returns no
    // row, then come the updated row and the new row.
    result.rows = {{}, {Row{"1", "anna"}}, {Row{"4", "dee"}}};
    result.durationMs = 7;
    h.client->answer("writeRows", result);
    int afterRuns = 0;
    h.editor.writer().setAfterSave([&afterRuns]() -> QCoro::Task<> {
        ++afterRuns;
        co_return;
    });

    auto task = h.editor.writer().save();
    EXPECT_TRUE(h.editor.writer().isSaving());
    EXPECT_FALSE(h.editor.setCell(1, 1, CellEdit::value("no"), std::nullopt));  // not while saving
    ManualClock::drain();

    const auto writes = h.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][0], "c1");
    // A missing apply and a null one both mean that no preview is being applied.
    EXPECT_FALSE(writes[0][1].contains("apply") && !writes[0][1]["apply"].is_null());
    ASSERT_EQ(writes[0][1]["statements"].size(), 3u);
    EXPECT_TRUE(writes[0][1]["statements"][0]["sql"].get<std::string>().starts_with("DELETE"));
    EXPECT_TRUE(writes[0][1]["statements"][2]["sql"].get<std::string>().starts_with("INSERT"));

    EXPECT_FALSE(h.editor.writer().isSaving());
    EXPECT_TRUE(h.editor.edits().isEmpty());
    EXPECT_FALSE(h.editor.writer().sheet());
    ASSERT_EQ(h.saved.size(), 1u);
    EXPECT_EQ(h.saved[0].changes, 3);
    EXPECT_EQ(h.saved[0].durationMs, 7);
    // An empty Row marks a deleted row, so row 2 is reported along with the update of row 0.
    EXPECT_EQ(h.saved[0].updated, (std::map<std::int64_t, Row>{{0, Row{"1", "anna"}}, {2, Row{}}}));
    // The deleted row keeps its place, so row numbers do not shift and the new row goes in at 3.
    EXPECT_EQ(h.grid.rowCount(), 4);
    EXPECT_EQ(*h.grid.row(3), (Row{"4", "dee"}));
    EXPECT_EQ(h.editor.writer().saved().at(3), (Row{"4", "dee"}));
    EXPECT_EQ(afterRuns, 1);
    EXPECT_FALSE(h.editor.writer().hasAfterSave());
}

TEST(GridWriter, PreviewWaitsForApplyWhichSendsTheSameStatements) {
    const struct Case {
        const char* name;
        bool applyFails;
    } cases[] = {{"apply commits", false}, {"apply fails", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h(DBAccess::Preview);
        h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
        WriteResult previewed;
        previewed.rows = {{Row{"1", "anna"}}};
        previewed.preview = WritePreview{Uuid::random(), true, std::nullopt, Timestamp{}};
        h.client->answer("writeRows", previewed);
        int afterRuns = 0;
        // An action, here sorting, that waits on an answer while edits are staged. Answering with
        // a save hands it to the writer, where it has to wait for apply as well, because a preview
        // commits nothing.
        h.editor.setAsking(GridEditor::Ask{QUuid::createUuid(), "sorting", [&afterRuns]() -> QCoro::Task<> {
                                               ++afterRuns;
                                               co_return;
                                           }});
        auto asked = h.editor.answerSave(h.editor.asking()->id);
        ManualClock::drain();
        ASSERT_TRUE(h.editor.writer().sheet());
        ASSERT_TRUE(h.editor.writer().sheet()->result);
        // The preview is finished, so saving is over, but the edit is still staged. It is the open
        // sheet and not a running save that holds back further edits.
        EXPECT_EQ(h.editor.changeCount(), 1);
        EXPECT_FALSE(h.editor.writer().isSaving());
        EXPECT_FALSE(h.editor.setCell(1, 1, CellEdit::value("no"), std::nullopt));  // a preview waits for Apply
        EXPECT_EQ(afterRuns, 0);

        if (c.applyFails) h.client->fail("writeRows", APIError("count_changed", "The row changed since the preview."));
        else h.client->answer("writeRows", WriteResult{{{Row{"1", "anna"}}}, 3, std::nullopt});
        auto applied = h.editor.writer().apply(h.calls, "c1", h.hooks());
        ManualClock::drain();

        const auto writes = h.writes();
        ASSERT_EQ(writes.size(), 2u);
        // The statements must match and the preview's id must go along, so that what gets
        // committed is what was shown.
        EXPECT_EQ(writes[1][1]["statements"], writes[0][1]["statements"]);
        EXPECT_EQ(writes[1][1]["apply"], nlohmann::json(previewed.preview->id.text()));
        EXPECT_FALSE(h.editor.writer().sheet());
        EXPECT_FALSE(h.editor.writer().isSaving());
        // Either way the sheet closes. After a failure the edit stays for another try, and the
        // action is dropped so that it cannot run over unsaved edits.
        if (c.applyFails) {
            EXPECT_EQ(h.editor.writer().error(), QString("The row changed since the preview."));
            EXPECT_EQ(h.editor.changeCount(), 1);
            EXPECT_EQ(afterRuns, 0);
            EXPECT_FALSE(h.editor.writer().hasAfterSave());
            EXPECT_TRUE(h.saved.empty());
        } else {
            EXPECT_EQ(h.editor.writer().error(), std::nullopt);
            EXPECT_TRUE(h.editor.edits().isEmpty());
            EXPECT_EQ(afterRuns, 1);
            EXPECT_EQ(*h.grid.row(0), (Row{"1", "anna"}));
        }
    }
}

TEST(GridWriter, AWriteForAReplacedGridReloadsInsteadOfPuttingRowsIn) {
    GridEditorHarness h;
    h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
    h.client->answer("writeRows", WriteResult{{{Row{"1", "anna"}}}, 1, std::nullopt});
    // Holds the answer back, so that the grid can be replaced while the write is in flight.
    h.client->deferNext("writeRows");
    auto task = h.editor.writer().save();
    ManualClock::drain();
    ASSERT_TRUE(h.editor.writer().isSaving());
    h.grid = gridEditorTestGrid();  // the table was loaded again meanwhile
    h.client->release("writeRows");
    ManualClock::drain();
    // The write succeeded, so the edits go, but its row numbers belong to the replaced grid.
    // Putting rows in by those numbers could overwrite other rows, hence one reload and nothing in
    // saved.
    EXPECT_EQ(h.reloads, 1);
    EXPECT_TRUE(h.saved.empty());
    EXPECT_TRUE(h.editor.writer().saved().empty());
    EXPECT_TRUE(h.editor.edits().isEmpty());
    EXPECT_FALSE(h.editor.writer().isSaving());
}

TEST(GridWriter, AFailedOrRefusedWriteKeepsTheEditsAndDropsTheWaitingAction) {
    // The cases must end in the same state: one edit kept, no sheet, no action. They differ in how
    // many writeRows calls go out and in the message, which is absent for a cancelled write.
    const struct Case {
        const char* name;
        DBAccess access;
        bool noKey;  // the target has no key, so no statements can be built
        std::function<void(FakeScript&)> failure;
        std::size_t writes;
        std::optional<QString> error;
    } cases[] = {
        {"statements refused: nothing sent", DBAccess::Direct, true, nullptr, 0,
         QString("There is no key, so rows cannot be told apart.")},
        {"direct write refused by the box", DBAccess::Direct, false,
         [](FakeScript& c) { c.fail("writeRows", APIError("read_only", "The connection is read-only.")); }, 1,
         QString("The connection is read-only.")},
        {"preview refused by the box", DBAccess::Preview, false,
         [](FakeScript& c) { c.fail("writeRows", APIError("not_one_row", "The UPDATE touched 2 rows.")); }, 1,
         QString("The UPDATE touched 2 rows.")},
        {"a cancelled write says nothing", DBAccess::Direct, false,
         [](FakeScript& c) { c.fail("writeRows", tolvan::testing::FakeFailure::Cancelled); }, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h(c.access);
        if (c.noKey) {
            EditTarget keyless = gridEditorTestTarget(SQLDialect::postgres);
            keyless.key.clear();
            h.editor.reset(GridEditor::Target(keyless), c.access);
        }
        h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
        if (c.failure) c.failure(*h.client);
        int afterRuns = 0;
        h.editor.writer().setAfterSave([&afterRuns]() -> QCoro::Task<> {
            ++afterRuns;
            co_return;
        });
        auto task = h.editor.writer().save();
        ManualClock::drain();
        EXPECT_EQ(h.writes().size(), c.writes);
        EXPECT_EQ(h.editor.writer().error(), c.error);
        EXPECT_EQ(h.editor.changeCount(), 1);
        EXPECT_FALSE(h.editor.writer().isSaving());
        EXPECT_FALSE(h.editor.writer().sheet());
        EXPECT_FALSE(h.editor.writer().hasAfterSave());
        EXPECT_EQ(afterRuns, 0);
        EXPECT_TRUE(h.saved.empty());
        // Staging goes on after the failure.
        EXPECT_TRUE(h.editor.setCell(2, 1, CellEdit::value("cyd"), "cy"));
    }
}

TEST(GridWriter, SaveWithNothingStagedOrWhileWritingSendsNothing) {
    GridEditorHarness h;
    auto none = h.editor.writer().save();
    ManualClock::drain();
    EXPECT_TRUE(h.writes().empty());
    h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
    // Holding the answer keeps the first save in flight, so the second finds it running and must
    // send nothing; otherwise the same edit would be written twice.
    h.client->deferNext("writeRows");
    auto first = h.editor.writer().save();
    auto second = h.editor.writer().save();
    ManualClock::drain();
    EXPECT_EQ(h.writes().size(), 1u);
    h.client->releaseAll();
    ManualClock::drain();
}

TEST(GridWriter, ReadsWrittenRowsBackWhereTheDatabaseCannotReturnThem) {
    // asTyped counts new rows shown as typed, not updated ones. In the clipped case the update
    // falls back to bo and the keyless row is typed too, yet the count is 1; when the page read
    // fails, both new rows are typed and it is 2.
    const struct Case {
        const char* name;
        bool running;    // the first answer is still running; the page read finishes it
        bool clippedBo;  // the box cut a cell of the updated row short
        bool pageFails;
        Row updated;
        std::vector<Row> inserted;
        std::int64_t asTyped;
    } cases[] = {
        {"complete at once", false, false, false, Row{"2", "BO"}, {Row{"10", "TEN"}, Row{std::nullopt, "auto"}}, 1},
        {"running, then complete",
         true,
         false,
         false,
         Row{"2", "BO"},
         {Row{"10", "TEN"}, Row{std::nullopt, "auto"}},
         1},
        {"a clipped row is shown as typed",
         false,
         true,
         false,
         Row{"2", "bo"},
         {Row{"10", "TEN"}, Row{std::nullopt, "auto"}},
         1},
        {"a failed page read: all as typed",
         true,
         false,
         true,
         Row{"2", "bo"},
         {Row{"10", "ten"}, Row{std::nullopt, "auto"}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h(DBAccess::Direct, SQLDialect::mysql);
        h.editor.setCell(1, 1, CellEdit::value("bo"), std::nullopt);
        // Of the two new rows, one has its key typed and can be read back by 10; the other has no
        // key to look it up by.
        const auto typedKey = h.editor.addRow();
        h.editor.setNewCell(*typedKey, 0, CellEdit::value("10"));
        h.editor.setNewCell(*typedKey, 1, CellEdit::value("ten"));
        const auto untyped = h.editor.addRow();
        h.editor.setNewCell(*untyped, 1, CellEdit::value("auto"));
        h.client->answer("writeRows", WriteResult{{{}, {}, {}}, 2, std::nullopt});
        ResultPage page;
        page.resultID = Uuid::random();
        // The new row comes before the updated one, the reverse of the staging order, so rows must
        // be matched by key and not by position.
        page.rows = {Row{"10", "TEN"}, Row{"2", "BO"}};
        // Marks a cell of page row 1, the updated row, as cut; showing it would pass a shortened
        // value off as the whole.
        if (c.clippedBo) page.clipped = {CellRef{1, 1, 9000}};
        page.state.value = ResultState::Complete{2, false, 1, ""};
        // The first answer holds no rows and is still running, so the rows and the final state can
        // come only from resultPage.
        if (c.running) {
            ResultPage first = page;
            first.rows.clear();
            first.state.value = ResultState::Running{};
            h.client->answer("query", first);
            if (c.pageFails) h.client->fail("resultPage", tolvan::testing::FakeFailure::Transport);
            else h.client->answer("resultPage", page);
        } else {
            h.client->answer("query", page);
        }

        auto task = h.editor.writer().save();
        ManualClock::drain();

        const auto queries = h.client->calls("query");
        ASSERT_EQ(queries.size(), 1u);
        // Only keys 2 and 10 are known, so the limit is 2 and the keyless row is not asked for.
        EXPECT_EQ(queries[0].args[1]["limit"], 2);
        EXPECT_FALSE(queries[0].args[1].contains("write"));
        EXPECT_EQ(h.client->callCount("resultPage"), c.running ? 1u : 0u);
        // The result is released once on each path, so a failed page read does not leave it open.
        EXPECT_EQ(h.client->callCount("releaseResult"), 1u);
        ASSERT_EQ(h.saved.size(), 1u);
        EXPECT_EQ(h.saved[0].updated.at(1), c.updated);
        EXPECT_EQ(h.saved[0].inserted, c.inserted);
        EXPECT_EQ(h.saved[0].asTyped, c.asTyped);
        EXPECT_EQ(h.editor.writer().error(), std::nullopt);  // a read-back is never reported
    }
}

TEST(GridWriter, PairsWrittenRowsWithStagedRows) {
    const EditTarget target = gridEditorTestTarget(SQLDialect::mysql);
    GridEdits edits;
    // Row 3 is both edited and deleted, and the delete wins: its edit yields no statement. That
    // leaves six statements, in order the deletes of 3 and 5, the updates of 0 and 1, and two
    // inserts, which the result lists below follow.
    edits.set(0, 1, CellEdit::value("a2"), "a");
    edits.set(1, 1, CellEdit::value("b2"), "b");
    edits.set(3, 1, CellEdit::value("d2"), "d");
    edits.deleted = {3, 5};
    edits.insertRow({{0, CellEdit::value("9")}});
    edits.insertRow({{1, CellEdit::value("x")}});
    GridWriter::Shown typedOnly;
    typedOnly.refetch = TableWrite::Refetch{};
    typedOnly.typed = {{0, Row{"1", "a2"}}, {1, Row{"2", "b2"}}};
    typedOnly.typedNew = {Row{"9", std::nullopt}, Row{std::nullopt, "x"}};
    // Gives read-back keys to row 1 and to the first new row only. Row 0 and the second new row
    // have none, so they are shown as typed even when the read-back works.
    GridWriter::Shown withKeys = typedOnly;
    withKeys.refetch->sql = "SELECT";
    withKeys.refetch->updated = {{1, {"2"}}};
    withKeys.refetch->inserted = {{0, {"9"}}};

    // A row comes from its statement's result, else from the read-back row with its key, else from
    // what was typed. Key 2 finds BEE for row 1, and key 9 finds NINE for the first new row. A
    // clipped row arrives as an empty Row, which matches no key, and a failed read-back as
    // nullopt. Deletes come from the edits alone, so they are reported even for an empty result.
    const struct Case {
        const char* name;
        WriteResult result;
        GridWriter::Shown shown;
        std::optional<std::vector<Row>> refetched;
        std::map<std::int64_t, Row> updated;
        std::vector<Row> inserted;
        std::int64_t asTyped;
    } cases[] = {
        {"returned rows, in statement order",
         WriteResult{{{}, {}, {Row{"1", "A"}}, {Row{"2", "B"}}, {Row{"9", "N"}}, {Row{"10", "x"}}}, 4, std::nullopt},
         GridWriter::Shown{},
         std::nullopt,
         {{0, Row{"1", "A"}}, {1, Row{"2", "B"}}, {3, Row{}}, {5, Row{}}},
         {Row{"9", "N"}, Row{"10", "x"}},
         0},
        {"read back by key, else typed",
         WriteResult{{{}, {}, {}, {}, {}, {}}, 4, std::nullopt},
         withKeys,
         std::vector<Row>{Row{"9", "NINE"}, Row{"2", "BEE"}},
         {{0, Row{"1", "a2"}}, {1, Row{"2", "BEE"}}, {3, Row{}}, {5, Row{}}},
         {Row{"9", "NINE"}, Row{std::nullopt, "x"}},
         1},
        {"a clipped read-back row falls back to typed",
         WriteResult{{{}, {}, {}, {}, {}, {}}, 4, std::nullopt},
         withKeys,
         std::vector<Row>{Row{}, Row{"2", "BEE"}},
         {{0, Row{"1", "a2"}}, {1, Row{"2", "BEE"}}, {3, Row{}}, {5, Row{}}},
         {Row{"9", std::nullopt}, Row{std::nullopt, "x"}},
         2},
        {"failed read-back: all typed",
         WriteResult{{{}, {}, {}, {}, {}, {}}, 4, std::nullopt},
         withKeys,
         std::nullopt,
         {{0, Row{"1", "a2"}}, {1, Row{"2", "b2"}}, {3, Row{}}, {5, Row{}}},
         {Row{"9", std::nullopt}, Row{std::nullopt, "x"}},
         2},
        {"nothing known: no entries",
         WriteResult{},
         GridWriter::Shown{},
         std::nullopt,
         {{3, Row{}}, {5, Row{}}},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridWritten w = GridWriter::makeWritten(c.result, edits, c.shown, c.refetched, &target);
        EXPECT_EQ(w.updated, c.updated);
        EXPECT_EQ(w.inserted, c.inserted);
        EXPECT_EQ(w.asTyped, c.asTyped);
        EXPECT_EQ(w.durationMs, c.result.durationMs);
    }
}

TEST(GridWriter, SavedRowsServeFetchedPages) {
    GridEditorHarness h;
    h.editor.setCell(1, 1, CellEdit::value("bo"), std::nullopt);
    h.editor.addRow();
    h.editor.setNewCell(0, 0, CellEdit::value("4"));
    h.client->answer("writeRows", WriteResult{{{Row{"2", "bo"}}, {Row{"4", std::nullopt}}}, 1, std::nullopt});
    auto task = h.editor.writer().save();
    ManualClock::drain();
    ASSERT_EQ(h.editor.writer().saved().size(), 2u);
    // The range ends before its second number, so this asks for row 1 alone. Row 0 was not saved,
    // so a range that includes it gives nullopt; an empty range gives an empty list instead.
    EXPECT_EQ(h.editor.writer().savedRows(1, 2), (std::vector<Row>{Row{"2", "bo"}}));
    EXPECT_EQ(h.editor.writer().savedRows(0, 2), std::nullopt);
    EXPECT_EQ(h.editor.writer().savedRows(5, 5), std::vector<Row>{});
    // The page starts at row 0 and holds an old row 1, which the saved row replaces. Saved row 3
    // follows directly on the page's last row, 2, so it is appended.
    EXPECT_EQ(h.editor.writer().overlaySaved({Row{"1", "x"}, Row{"2", "old"}, Row{"3", "y"}}, 0),
              (std::vector<Row>{Row{"1", "x"}, Row{"2", "bo"}, Row{"3", "y"}, Row{"4", std::nullopt}}));
}

}  // namespace
}  // namespace tolvan::ui
