/*
 * Checks what the save sheet shows and what its buttons and keys do to the editor behind it. Three
 * tests stage edits in the fixture, ask its writer to show or save them, drain the manual clock
 * and then read the sheet from the presenter; the remaining one builds sheets directly to measure
 * the statements box. Client answers are scripted before the call that uses them, which lets a
 * test hold a write midway. Once a sheet has closed and the clock is drained, the presenter
 * returns null, so an earlier sheet pointer must not be used after that.
 */
#include "TolvanUI/views/grid/GridSaveSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/write/WriteResult.h"
#include "TolvanCore/write/WriteStatement.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"
#include "tests/TolvanUI/support/GridBarFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// A presenter over the fixture's editor whose Apply commits through it.
struct GridSaveSheetHarness {
    explicit GridSaveSheetHarness(DBAccess access) : f(access) {
        window.resize(800, 600);
        window.show();
        presenter = new GridSaveSheetPresenter(
            f.editor, system,
            [this] {
                ++applies;
                // The task handle is dropped when the callback returns, yet the commit goes on:
                // the Apply test sees it finish later, after releaseAll().
                auto task = f.editor.writer().apply(f.calls, "c1", f.hooks());
            },
            &window);
    }

    GridBarFixture f;
    RecordingSystemActions system;
    // Declared after the fixture and the system actions, so the window and its children are
    // destroyed while both still exist.
    QWidget window;
    GridSaveSheetPresenter* presenter = nullptr;
    int applies = 0;
};

TEST(GridSaveSheet, PreviewShowsTheStatementsWithTheirParametersAndCopiesThem) {
    GridSaveSheetHarness h(DBAccess::Preview);
    h.f.stageName(2, "Di'Angelo");
    // The deletion is staged after the rename, yet the copied text must start with DELETE: the
    // statements do not follow the order of staging.
    h.f.editor.toggleDeleted({1}, {});
    h.f.editor.writer().showStatements(h.f.data);
    ManualClock::drain();
    GridSaveSheet* sheet = h.presenter->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Save 2 changes"));
    EXPECT_EQ(sheet->summaryLabel()->text(),
              QStringLiteral("Save runs these and rolls them back first. Apply writes them."));
    const QString text = sheet->statementsView()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("DELETE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("UPDATE"))) << text.toStdString();
    // The quote in Di'Angelo is doubled, as an SQL string literal requires.
    EXPECT_TRUE(text.contains(QStringLiteral("'Di''Angelo'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n\n")));
    EXPECT_EQ(sheet->dismissButton()->text(), QStringLiteral("Close"));
    // No preview has run for this listing, so the Apply button is absent, not merely disabled.
    EXPECT_EQ(sheet->applyButton(), nullptr);

    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    ASSERT_EQ(h.system.copied.size(), 1u);
    EXPECT_EQ(h.system.copied.front(), text);
    EXPECT_TRUE(h.system.copied.front().startsWith(QStringLiteral("DELETE")));
    // Parameter values follow as SQL comment lines, so the copied text keeps its placeholders and
    // still tells their values.
    EXPECT_TRUE(h.system.copied.front().contains(QStringLiteral("\n-- $1 = ")));

    // Close empties the editor's sheet; the edits stay.
    QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
    ManualClock::drain();
    EXPECT_FALSE(h.f.editor.writer().sheet().has_value());
    EXPECT_EQ(h.f.editor.changeCount(), 2);
    EXPECT_EQ(h.presenter->sheet(), nullptr);
}

TEST(GridSaveSheet, TheStatementsBoxIsAsTallAsItsTextUpToTheCap) {
    const std::string update =
        "UPDATE \"items\" SET \"name\" = ?1 WHERE \"id\" = ?2 AND \"name\" = ?3 RETURNING \"id\", \"name\"";
    // Each case repeats one statement `statements` times. The 300 x's offer no space to wrap at,
    // so the line has to break inside the word and the box has to count those extra lines; only
    // the 40 repeated updates may exceed the cap.
    const struct Case {
        const char* name;
        std::size_t statements;
        std::string sql;
        bool scrolls;
    } cases[] = {
        {"one short statement", 1, "DELETE FROM \"items\" WHERE \"id\" = ?1", false},
        {"one statement that wraps", 1, update, false},
        {"a few that wrap", 4, update, false},
        {"a value without spaces wider than the box", 1,
         "UPDATE \"items\" SET \"name\" = ?1 WHERE \"id\" = '" + std::string(300, 'x') + "'", false},
        {"more than the cap holds", 40, update, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridWriter::Sheet sheet;
        sheet.id = QUuid::createUuid();
        for (std::size_t i = 0; i < c.statements; ++i)
            sheet.statements.push_back(
                WriteStatement{c.sql, {std::string("renamed"), std::string("2"), std::string("beta")}});
        sheet.result = WriteResult{};
        sheet.result->preview = WritePreview{};
        RecordingSystemActions system;
        QWidget window;
        window.resize(800, 700);
        window.show();
        auto* shown = new GridSaveSheet(
            sheet, DBAccess::Preview, false, system, [] {}, [] {}, &window);
        // The sheet may be deleted once it closes, so dismiss() comes last in the round, after
        // `text` and `box` have been read.
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->open();
        // Layout has to settle before any height or scroll range is read.
        QApplication::processEvents();
        QPlainTextEdit* text = shown->statementsView();
        const QWidget* box = text->parentWidget();
        // The text view fills the box: none of it hangs below, out of reach.
        EXPECT_EQ(text->geometry(), box->rect());
        EXPECT_EQ(text->verticalScrollBar()->isVisible(), c.scrolls);
        // Every line is in sight unless the box is at its cap.
        if (!c.scrolls) {
            // A hidden scroll bar alone could still leave text to scroll to; a maximum of 0 shows
            // that there is none.
            EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
        }
        EXPECT_LE(box->height(), GridSaveSheet::kCodeMaxHeight);
        if (!c.scrolls) {
            // Strictly less, so a box that took the cap's height for every text would fail here.
            EXPECT_LT(box->height(), GridSaveSheet::kCodeMaxHeight);
        }
        shown->dismiss();
    }
}

TEST(GridSaveSheet, AfterAPreviewRunApplyCommitsAndIsOffWhileItRuns) {
    GridSaveSheetHarness h(DBAccess::Preview);
    h.f.stageName(0, "Bea");
    // Scripted before save() asks for it; the 42 comes back in the summary as "in 42 ms".
    h.f.answerWithPreview(42);
    auto save = h.f.editor.writer().save();
    ManualClock::drain();
    GridSaveSheet* sheet = h.presenter->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Apply 1 change"));
    EXPECT_EQ(sheet->summaryLabel()->text(),
              QStringLiteral("Previewed: 1 statement ran and rolled back in 42 ms, every row checked. Apply runs them "
                             "again and commits."));
    EXPECT_EQ(sheet->dismissButton()->text(), QStringLiteral("Cancel"));
    ASSERT_NE(sheet->applyButton(), nullptr);
    EXPECT_TRUE(sheet->applyButton()->isEnabled());

    // Forgetting the calls made so far lets the single writeRows counted at the end belong to
    // Apply alone.
    h.f.client->clearCalls();
    WriteResult committed;
    committed.rows = {{{std::string("1"), std::string("Bea")}}};
    h.f.client->answer("writeRows", committed);
    // The answer is held until releaseAll(), which keeps the save in progress long enough to check
    // the disabled button.
    h.f.client->deferNext("writeRows");
    // Return reaches Apply also from the selectable statements, where the keys go first.
    sheet->statementsView()->setFocus();
    QTest::keyClick(sheet->statementsView(), Qt::Key_Return);
    EXPECT_EQ(h.applies, 1);
    ManualClock::drain();
    EXPECT_TRUE(h.f.editor.writer().isSaving());
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    // A click on the disabled button must not start a second commit, so the count stays at 1.
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    EXPECT_EQ(h.applies, 1);

    h.f.client->releaseAll();
    ManualClock::drain();
    const auto writes = h.f.client->calls("writeRows");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FALSE(h.f.editor.writer().sheet().has_value());
    EXPECT_TRUE(h.f.editor.edits().isEmpty());
    EXPECT_EQ(h.presenter->sheet(), nullptr);
    // Index 1 is the name, the second value of the row {"1", "Bea"} that the client returned.
    EXPECT_EQ((*h.f.data.row(0))[1], std::optional<std::string>("Bea"));
}

TEST(GridSaveSheet, EscapeCancelsAndDropsTheWaitingAction) {
    GridSaveSheetHarness h(DBAccess::Preview);
    h.f.stageName(0, "Bea");
    h.f.answerWithPreview();
    bool ran = false;
    // Set before save(), so the action is already waiting when Escape arrives.
    h.f.editor.writer().setAfterSave([&ran]() -> QCoro::Task<> {
        ran = true;
        co_return;
    });
    auto save = h.f.editor.writer().save();
    ManualClock::drain();
    ASSERT_NE(h.presenter->sheet(), nullptr);
    // The key goes to the statements view, so the sheet must react even when this child receives
    // it.
    QTest::keyClick(h.presenter->sheet()->statementsView(), Qt::Key_Escape);
    ManualClock::drain();
    EXPECT_FALSE(h.f.editor.writer().sheet().has_value());
    // Not having run is not enough: an action still held here could run after a later save. The
    // edit itself stays staged, as the change count of 1 shows.
    EXPECT_FALSE(h.f.editor.writer().hasAfterSave());
    EXPECT_FALSE(ran);
    EXPECT_EQ(h.f.editor.changeCount(), 1);
    EXPECT_EQ(h.applies, 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
