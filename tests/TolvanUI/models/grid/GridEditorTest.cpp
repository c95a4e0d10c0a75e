#include "TolvanUI/models/grid/GridEditor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/grid/GridData.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/FakeClient.h"

namespace tolvan::ui {
namespace {

using Row = GridData::Row;
using tolvan::testing::FakeClient;

QueryResult::Column gridEditorTestColumn(std::string name, std::string type) {
    return QueryResult::Column{std::move(name), std::move(type), std::nullopt, std::nullopt, std::nullopt};
}

EditTarget gridEditorTestTarget(SQLDialect dialect) {
    return EditTarget{"public", "people", {"id", "name"}, {"int8", "text"}, {0}, dialect};
}

GridData gridEditorTestGrid() {
    return GridData({gridEditorTestColumn("id", "int8"), gridEditorTestColumn("name", "text")},
                    {Row{"1", "ann"}, Row{"2", std::nullopt}, Row{"3", "cy"}}, {});
}

// An editor over a small grid, with its owner's save hooks and a fake box.
struct GridEditorHarness {
    ManualClock clock;
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    ClientCalls calls = tolvan::ui::testing::TestClientExecutor::calls(client, clock);
    GridData grid = gridEditorTestGrid();
    GridEditor editor;
    std::vector<GridWritten> saved;
    int reloads = 0;

    explicit GridEditorHarness(DBAccess access = DBAccess::Direct, SQLDialect dialect = SQLDialect::postgres) {
        editor.reset(GridEditor::Target(gridEditorTestTarget(dialect)), access);
        editor.setSaveHandler([this]() -> QCoro::Task<> {
            GridEditor::SaveHooks named = hooks();
            co_await editor.preview(grid, calls, "c1", std::move(named));
        });
    }

    GridEditor::SaveHooks hooks() {
        return {[this] { return grid.identity; },
                [this](const GridWritten& w) {
                    saved.push_back(w);
                    return grid.applyWritten(w);
                },
                [this] { ++reloads; }};
    }

    nlohmann::json writes() const {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& call : client->calls("writeRows")) out.push_back(call.args);
        return out;
    }
};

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
         0, "0 changes"},
        {"NULL over NULL is no change", {[](GridEditor& e) { e.setCell(1, 1, CellEdit::null(), std::nullopt); }}, 0, "0 changes"},
        {"empty text over NULL is a change", {[](GridEditor& e) { e.setCell(1, 1, CellEdit::value(""), std::nullopt); }}, 1, "1 change"},
        {"DEFAULT is always a change", {[](GridEditor& e) { e.setCell(0, 0, CellEdit::defaultValue(), "1"); }}, 1, "1 change"},
        {"three cells of one row count once, deleted still once",
         {[](GridEditor& e) { e.setCell(2, 0, CellEdit::value("9"), "3"); },
          [](GridEditor& e) { e.setCell(2, 1, CellEdit::null(), "cy"); },
          [](GridEditor& e) { e.setCell(2, 1, CellEdit::value("z"), "cy"); },
          [](GridEditor& e) { e.toggleDeleted({2}, {}); }},
         1, "1 change"},
        {"a new row makes two",
         {[](GridEditor& e) { e.setCell(2, 0, CellEdit::value("9"), "3"); },
          [](GridEditor& e) { e.addRow(); }},
         2, "2 changes"},
        {"deleting rows all marked restores them",
         {[](GridEditor& e) { e.toggleDeleted({0, 1}, {}); }, [](GridEditor& e) { e.toggleDeleted({0, 1}, {}); }},
         0, "0 changes"},
        {"one unmarked row marks them all",
         {[](GridEditor& e) { e.toggleDeleted({0}, {}); }, [](GridEditor& e) { e.toggleDeleted({0, 1}, {}); }},
         2, "2 changes"},
        {"deleting new rows keeps the others in order",
         {[](GridEditor& e) { e.addRow(); }, [](GridEditor& e) { e.addRow(); },
          [](GridEditor& e) { e.setNewCell(1, 1, CellEdit::value("keep")); }, [](GridEditor& e) { e.toggleDeleted({}, {0, 7}); }},
         1, "1 change"},
        {"revert a cell",
         {[](GridEditor& e) { e.setCell(0, 1, CellEdit::value("x"), "ann"); }, [](GridEditor& e) { e.revertCell(0, 1); }},
         0, "0 changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h;
        for (const Step& step : c.steps) step(h.editor);
        EXPECT_EQ(h.editor.changeCount(), c.count);
        EXPECT_EQ(h.editor.changesText(), c.text);
        for (const auto& [row, cells] : h.editor.edits().cells) EXPECT_FALSE(cells.empty()) << row;
    }
    GridEditorHarness h;
    h.editor.addRow();
    h.editor.addRow();
    h.editor.setNewCell(1, 1, CellEdit::value("keep"));
    h.editor.toggleDeleted({}, {0});
    ASSERT_EQ(h.editor.edits().inserted.size(), 1u);
    EXPECT_EQ(h.editor.edits().inserted[0].at(1), CellEdit::value("keep"));
}

TEST(GridEditor, AccessAndTargetDecideWhetherEditsMayBeStaged) {
    GridEditor fresh;
    EXPECT_FALSE(fresh.canEdit());
    EXPECT_EQ(fresh.notEditableReason(), std::nullopt);
    EXPECT_FALSE(fresh.setCell(0, 0, CellEdit::value("x"), "1"));
    EXPECT_EQ(fresh.title(), "the grid");

    const EditTarget target = gridEditorTestTarget(SQLDialect::postgres);
    int computed = 0;
    auto compute = [&]() -> std::optional<GridEditor::Target> {
        ++computed;
        return GridEditor::Target(target);
    };
    GridEditor editor;
    editor.setAccess(DBAccess::ReadOnly, compute);  // same access: nothing
    EXPECT_FALSE(editor.target());
    editor.setAccess(DBAccess::Preview, compute);
    EXPECT_TRUE(editor.canEdit());
    editor.setAccess(DBAccess::Direct, compute);  // the known target is kept
    EXPECT_EQ(computed, 1);
    editor.setAccess(DBAccess::ReadOnly, compute);
    EXPECT_FALSE(editor.target());
    editor.setAccess(DBAccess::Direct, compute);
    EXPECT_EQ(computed, 2);

    editor.reset(GridEditor::Target(std::unexpected(EditTarget::NotEditable{"The columns come from two tables."})),
                 DBAccess::Direct);
    EXPECT_FALSE(editor.canEdit());
    EXPECT_EQ(editor.notEditableReason(), QString("The columns come from two tables."));
    const GridData grid = gridEditorTestGrid();
    editor.showStatements(grid);
    EXPECT_EQ(editor.error(), QString("The columns come from two tables."));
    editor.reset(std::nullopt, DBAccess::Direct);
    editor.showStatements(grid);
    EXPECT_EQ(editor.error(), QString("Not editable."));
}

TEST(GridEditor, DirectWriteCommitsAtOncePutsRowsInAndRunsTheWaitingAction) {
    GridEditorHarness h;
    h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
    h.editor.toggleDeleted({2}, {});
    const auto index = h.editor.addRow();
    ASSERT_TRUE(index);
    h.editor.setNewCell(*index, 0, CellEdit::value("4"));
    WriteResult result;
    result.rows = {{}, {Row{"1", "anna"}}, {Row{"4", "dee"}}};
    result.durationMs = 7;
    h.client->answer("writeRows", result);
    int afterRuns = 0;
    h.editor.setAfterSave([&afterRuns]() -> QCoro::Task<> {
        ++afterRuns;
        co_return;
    });

    auto task = h.editor.save();
    EXPECT_TRUE(h.editor.isSaving());
    EXPECT_FALSE(h.editor.setCell(1, 1, CellEdit::value("no"), std::nullopt));  // not while saving
    ManualClock::drain();

    const auto writes = h.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][0], "c1");
    EXPECT_FALSE(writes[0][1].contains("apply") && !writes[0][1]["apply"].is_null());
    ASSERT_EQ(writes[0][1]["statements"].size(), 3u);
    EXPECT_TRUE(writes[0][1]["statements"][0]["sql"].get<std::string>().starts_with("DELETE"));
    EXPECT_TRUE(writes[0][1]["statements"][2]["sql"].get<std::string>().starts_with("INSERT"));

    EXPECT_FALSE(h.editor.isSaving());
    EXPECT_TRUE(h.editor.edits().isEmpty());
    EXPECT_FALSE(h.editor.sheet());
    ASSERT_EQ(h.saved.size(), 1u);
    EXPECT_EQ(h.saved[0].changes, 3);
    EXPECT_EQ(h.saved[0].durationMs, 7);
    EXPECT_EQ(h.saved[0].updated, (std::map<std::int64_t, Row>{{0, Row{"1", "anna"}}, {2, Row{}}}));
    EXPECT_EQ(h.grid.rowCount(), 4);
    EXPECT_EQ(*h.grid.row(3), (Row{"4", "dee"}));
    EXPECT_EQ(h.editor.saved().at(3), (Row{"4", "dee"}));
    EXPECT_EQ(afterRuns, 1);
    EXPECT_FALSE(h.editor.hasAfterSave());
}

TEST(GridEditor, PreviewWaitsForApplyWhichSendsTheSameStatements) {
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
        h.editor.setAsking(GridEditor::Ask{QUuid::createUuid(), "sorting", [&afterRuns]() -> QCoro::Task<> {
                                               ++afterRuns;
                                               co_return;
                                           }});
        auto asked = h.editor.answerSave(h.editor.asking()->id);
        ManualClock::drain();
        ASSERT_TRUE(h.editor.sheet());
        ASSERT_TRUE(h.editor.sheet()->result);
        EXPECT_EQ(h.editor.changeCount(), 1);
        EXPECT_FALSE(h.editor.isSaving());
        EXPECT_FALSE(h.editor.setCell(1, 1, CellEdit::value("no"), std::nullopt));  // a preview waits for Apply
        EXPECT_EQ(afterRuns, 0);

        if (c.applyFails) h.client->fail("writeRows", APIError("count_changed", "The row changed since the preview."));
        else h.client->answer("writeRows", WriteResult{{{Row{"1", "anna"}}}, 3, std::nullopt});
        auto applied = h.editor.apply(h.calls, "c1", h.hooks());
        ManualClock::drain();

        const auto writes = h.writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[1][1]["statements"], writes[0][1]["statements"]);
        EXPECT_EQ(writes[1][1]["apply"], nlohmann::json(previewed.preview->id.text()));
        EXPECT_FALSE(h.editor.sheet());
        EXPECT_FALSE(h.editor.isSaving());
        if (c.applyFails) {
            EXPECT_EQ(h.editor.error(), QString("The row changed since the preview."));
            EXPECT_EQ(h.editor.changeCount(), 1);
            EXPECT_EQ(afterRuns, 0);
            EXPECT_FALSE(h.editor.hasAfterSave());
            EXPECT_TRUE(h.saved.empty());
        } else {
            EXPECT_EQ(h.editor.error(), std::nullopt);
            EXPECT_TRUE(h.editor.edits().isEmpty());
            EXPECT_EQ(afterRuns, 1);
            EXPECT_EQ(*h.grid.row(0), (Row{"1", "anna"}));
        }
    }
}

TEST(GridEditor, AWriteForAReplacedGridReloadsInsteadOfPuttingRowsIn) {
    GridEditorHarness h;
    h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
    h.client->answer("writeRows", WriteResult{{{Row{"1", "anna"}}}, 1, std::nullopt});
    h.client->deferNext("writeRows");
    auto task = h.editor.save();
    ManualClock::drain();
    ASSERT_TRUE(h.editor.isSaving());
    h.grid = gridEditorTestGrid();  // the table was loaded again meanwhile
    h.client->release("writeRows");
    ManualClock::drain();
    EXPECT_EQ(h.reloads, 1);
    EXPECT_TRUE(h.saved.empty());
    EXPECT_TRUE(h.editor.saved().empty());
    EXPECT_TRUE(h.editor.edits().isEmpty());
    EXPECT_FALSE(h.editor.isSaving());
}

TEST(GridEditor, AFailedOrRefusedWriteKeepsTheEditsAndDropsTheWaitingAction) {
    const struct Case {
        const char* name;
        DBAccess access;
        bool noKey;  // the target has no key, so no statements can be built
        std::function<void(FakeClient&)> failure;
        std::size_t writes;
        std::optional<QString> error;
    } cases[] = {
        {"statements refused: nothing sent", DBAccess::Direct, true, nullptr, 0,
         QString("There is no key, so rows cannot be told apart.")},
        {"direct write refused by the box", DBAccess::Direct, false,
         [](FakeClient& c) { c.fail("writeRows", APIError("read_only", "The connection is read-only.")); }, 1,
         QString("The connection is read-only.")},
        {"preview refused by the box", DBAccess::Preview, false,
         [](FakeClient& c) { c.fail("writeRows", APIError("not_one_row", "The UPDATE touched 2 rows.")); }, 1,
         QString("The UPDATE touched 2 rows.")},
        {"a cancelled write says nothing", DBAccess::Direct, false,
         [](FakeClient& c) { c.fail("writeRows", tolvan::testing::FakeFailure::Cancelled); }, 1, std::nullopt},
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
        h.editor.setAfterSave([&afterRuns]() -> QCoro::Task<> {
            ++afterRuns;
            co_return;
        });
        auto task = h.editor.save();
        ManualClock::drain();
        EXPECT_EQ(h.writes().size(), c.writes);
        EXPECT_EQ(h.editor.error(), c.error);
        EXPECT_EQ(h.editor.changeCount(), 1);
        EXPECT_FALSE(h.editor.isSaving());
        EXPECT_FALSE(h.editor.sheet());
        EXPECT_FALSE(h.editor.hasAfterSave());
        EXPECT_EQ(afterRuns, 0);
        EXPECT_TRUE(h.saved.empty());
        // Staging goes on after the failure.
        EXPECT_TRUE(h.editor.setCell(2, 1, CellEdit::value("cyd"), "cy"));
    }
}

TEST(GridEditor, SaveWithNothingStagedOrWhileWritingSendsNothing) {
    GridEditorHarness h;
    auto none = h.editor.save();
    ManualClock::drain();
    EXPECT_TRUE(h.writes().empty());
    h.editor.setCell(0, 1, CellEdit::value("anna"), "ann");
    h.client->deferNext("writeRows");
    auto first = h.editor.save();
    auto second = h.editor.save();
    ManualClock::drain();
    EXPECT_EQ(h.writes().size(), 1u);
    h.client->releaseAll();
    ManualClock::drain();
}

TEST(GridEditor, ReadsWrittenRowsBackWhereTheDatabaseCannotReturnThem) {
    const struct Case {
        const char* name;
        bool running;       // the first answer is still running; the page read finishes it
        bool clippedBo;     // the box cut a cell of the updated row short
        bool pageFails;
        Row updated;
        std::vector<Row> inserted;
        std::int64_t asTyped;
    } cases[] = {
        {"complete at once", false, false, false, Row{"2", "BO"}, {Row{"10", "TEN"}, Row{std::nullopt, "auto"}}, 1},
        {"running, then complete", true, false, false, Row{"2", "BO"}, {Row{"10", "TEN"}, Row{std::nullopt, "auto"}}, 1},
        {"a clipped row is shown as typed", false, true, false, Row{"2", "bo"}, {Row{"10", "TEN"}, Row{std::nullopt, "auto"}}, 1},
        {"a failed page read: all as typed", true, false, true, Row{"2", "bo"},
         {Row{"10", "ten"}, Row{std::nullopt, "auto"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridEditorHarness h(DBAccess::Direct, SQLDialect::mysql);
        h.editor.setCell(1, 1, CellEdit::value("bo"), std::nullopt);
        const auto typedKey = h.editor.addRow();
        h.editor.setNewCell(*typedKey, 0, CellEdit::value("10"));
        h.editor.setNewCell(*typedKey, 1, CellEdit::value("ten"));
        const auto untyped = h.editor.addRow();
        h.editor.setNewCell(*untyped, 1, CellEdit::value("auto"));
        h.client->answer("writeRows", WriteResult{{{}, {}, {}}, 2, std::nullopt});
        ResultPage page;
        page.resultID = Uuid::random();
        page.rows = {Row{"10", "TEN"}, Row{"2", "BO"}};
        if (c.clippedBo) page.clipped = {CellRef{1, 1, 9000}};
        page.state.value = ResultState::Complete{2, false, 1, ""};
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

        auto task = h.editor.save();
        ManualClock::drain();

        const auto queries = h.client->calls("query");
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].args[1]["limit"], 2);
        EXPECT_FALSE(queries[0].args[1].contains("write"));
        EXPECT_EQ(h.client->callCount("resultPage"), c.running ? 1u : 0u);
        EXPECT_EQ(h.client->callCount("releaseResult"), 1u);
        ASSERT_EQ(h.saved.size(), 1u);
        EXPECT_EQ(h.saved[0].updated.at(1), c.updated);
        EXPECT_EQ(h.saved[0].inserted, c.inserted);
        EXPECT_EQ(h.saved[0].asTyped, c.asTyped);
        EXPECT_EQ(h.editor.error(), std::nullopt);  // a read-back is never reported
    }
}

TEST(GridEditor, PairsWrittenRowsWithStagedRows) {
    const EditTarget target = gridEditorTestTarget(SQLDialect::mysql);
    GridEdits edits;
    edits.set(0, 1, CellEdit::value("a2"), "a");
    edits.set(1, 1, CellEdit::value("b2"), "b");
    edits.set(3, 1, CellEdit::value("d2"), "d");
    edits.deleted = {3, 5};
    edits.insertRow({{0, CellEdit::value("9")}});
    edits.insertRow({{1, CellEdit::value("x")}});
    GridEditor::Shown typedOnly;
    typedOnly.refetch = TableWrite::Refetch{};
    typedOnly.typed = {{0, Row{"1", "a2"}}, {1, Row{"2", "b2"}}};
    typedOnly.typedNew = {Row{"9", std::nullopt}, Row{std::nullopt, "x"}};
    GridEditor::Shown withKeys = typedOnly;
    withKeys.refetch->sql = "SELECT";
    withKeys.refetch->updated = {{1, {"2"}}};
    withKeys.refetch->inserted = {{0, {"9"}}};

    const struct Case {
        const char* name;
        WriteResult result;
        GridEditor::Shown shown;
        std::optional<std::vector<Row>> refetched;
        std::map<std::int64_t, Row> updated;
        std::vector<Row> inserted;
        std::int64_t asTyped;
    } cases[] = {
        {"returned rows, in statement order", WriteResult{{{}, {}, {Row{"1", "A"}}, {Row{"2", "B"}}, {Row{"9", "N"}}, {Row{"10", "x"}}}, 4, std::nullopt},
         GridEditor::Shown{}, std::nullopt,
         {{0, Row{"1", "A"}}, {1, Row{"2", "B"}}, {3, Row{}}, {5, Row{}}}, {Row{"9", "N"}, Row{"10", "x"}}, 0},
        {"read back by key, else typed", WriteResult{{{}, {}, {}, {}, {}, {}}, 4, std::nullopt}, withKeys,
         std::vector<Row>{Row{"9", "NINE"}, Row{"2", "BEE"}},
         {{0, Row{"1", "a2"}}, {1, Row{"2", "BEE"}}, {3, Row{}}, {5, Row{}}}, {Row{"9", "NINE"}, Row{std::nullopt, "x"}}, 1},
        {"a clipped read-back row falls back to typed", WriteResult{{{}, {}, {}, {}, {}, {}}, 4, std::nullopt}, withKeys,
         std::vector<Row>{Row{}, Row{"2", "BEE"}},
         {{0, Row{"1", "a2"}}, {1, Row{"2", "BEE"}}, {3, Row{}}, {5, Row{}}}, {Row{"9", std::nullopt}, Row{std::nullopt, "x"}}, 2},
        {"failed read-back: all typed", WriteResult{{{}, {}, {}, {}, {}, {}}, 4, std::nullopt}, withKeys, std::nullopt,
         {{0, Row{"1", "a2"}}, {1, Row{"2", "b2"}}, {3, Row{}}, {5, Row{}}}, {Row{"9", std::nullopt}, Row{std::nullopt, "x"}}, 2},
        {"nothing known: no entries", WriteResult{}, GridEditor::Shown{}, std::nullopt, {{3, Row{}}, {5, Row{}}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridWritten w = GridEditor::makeWritten(c.result, edits, c.shown, c.refetched, &target);
        EXPECT_EQ(w.updated, c.updated);
        EXPECT_EQ(w.inserted, c.inserted);
        EXPECT_EQ(w.asTyped, c.asTyped);
        EXPECT_EQ(w.durationMs, c.result.durationMs);
    }
}

TEST(GridEditor, QuestionsRunTheirActionOnlyAfterACommitOrADiscard) {
    const struct Case {
        const char* name;
        bool withEdits;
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
            EXPECT_FALSE(h.editor.asking());
            if (c.answer == 3) h.editor.closeSheet();
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(h.editor.changeCount(), c.editsAfter);
    }
}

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
        h.editor.addRow();
        int settled = 0;
        h.editor.markElsewhere(c.what, [&settled] { ++settled; });
        EXPECT_EQ(h.editor.elsewhereText(),
                  c.what == GridEditor::Elsewhere::Closed
                      ? QString("This card was closed on another device and has 2 unsaved changes. Save or Discard, then it closes here too.")
                      : QString("This card was changed on another device and has 2 unsaved changes. They are kept as they are here."));
        if (c.action == 0) h.editor.discard();
        if (c.action == 1) h.editor.revert();
        if (c.action == 2) {
            auto task = h.editor.save();
            ManualClock::drain();
        }
        EXPECT_EQ(settled, c.settledRuns);
        EXPECT_EQ(h.editor.elsewhereText(), std::nullopt);
        EXPECT_EQ(h.editor.elsewhere().has_value(), c.settledRuns == 0);
    }
}

TEST(GridEditor, SavedRowsServeFetchedPages) {
    GridEditorHarness h;
    h.editor.setCell(1, 1, CellEdit::value("bo"), std::nullopt);
    h.editor.addRow();
    h.editor.setNewCell(0, 0, CellEdit::value("4"));
    h.client->answer("writeRows", WriteResult{{{Row{"2", "bo"}}, {Row{"4", std::nullopt}}}, 1, std::nullopt});
    auto task = h.editor.save();
    ManualClock::drain();
    ASSERT_EQ(h.editor.saved().size(), 2u);
    EXPECT_EQ(h.editor.savedRows(1, 2), (std::vector<Row>{Row{"2", "bo"}}));
    EXPECT_EQ(h.editor.savedRows(0, 2), std::nullopt);
    EXPECT_EQ(h.editor.savedRows(5, 5), std::vector<Row>{});
    EXPECT_EQ(h.editor.overlaySaved({Row{"1", "x"}, Row{"2", "old"}, Row{"3", "y"}}, 0),
              (std::vector<Row>{Row{"1", "x"}, Row{"2", "bo"}, Row{"3", "y"}, Row{"4", std::nullopt}}));
}

TEST(GridEditor, StagesTenThousandCellsAndBuildsOneStatementPerRow) {
    GridEditorHarness h;
    std::vector<Row> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back(Row{std::to_string(i), "v"});
    h.grid = GridData(h.grid.columns, rows, {});
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(h.editor.setCell(i, 1, CellEdit::value("w"), "v"));
    const auto built = h.editor.statements(h.grid);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->size(), 10000u);
    EXPECT_EQ(h.editor.changeCount(), 10000);
}

}  // namespace
}  // namespace tolvan::ui
