/*
 * Drives a prompt sheet by keys and clicks, and watches what its callbacks do to a PromptRun that
 * plays the caller. With a cancel button, edits stay in the sheet until they are confirmed;
 * without one, each edit is written back at once. The remaining tests cover how a long title is
 * shortened, how a form learns that it sits in a sheet, and how a row toggles.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PickRow.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"

namespace tolvan::ui {
namespace {

// The caller's side of a prompt: the text the sheet reads and writes, and how often its action
// ran.
struct PromptRun {
    QString stored;
    int performed = 0;
};

std::unique_ptr<PartPromptSheet> promptFor(PromptRun& run, bool cancels) {
    PartPromptSheet::Prompt prompt{QStringLiteral("New Project"), QStringLiteral("Name"),
                                   QStringLiteral("Then pick its repos, folders and connections."),
                                   QStringLiteral("Create"), cancels};
    // The callbacks read, write and perform, in that order. They hold run by reference, so it has
    // to outlive the sheet; the tests declare it first for that reason.
    return std::make_unique<PartPromptSheet>(
        prompt, [&run] { return run.stored; }, [&run](const QString& text) { run.stored = text; },
        [&run] { ++run.performed; });
}

TEST(PartPromptSheet, CancelLeavesTheCallersTextAsItWas) {
    PromptRun run{QStringLiteral("Before")};
    auto sheet = promptFor(run, true);
    sheet->open();
    sheet->field()->setText(QStringLiteral("Something else"));
    EXPECT_EQ(run.stored, QStringLiteral("Before"));  // edits stay in the sheet's copy
    // The key goes to the line edit and not to the sheet, so Escape has to work while the field is
    // being typed in.
    QTest::keyClick(sheet->field(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(run.stored, QStringLiteral("Before"));
    EXPECT_EQ(run.performed, 0);
}

TEST(PartPromptSheet, ConfirmWritesBackThenPerforms) {
    PromptRun run;
    auto sheet = promptFor(run, true);
    sheet->open();
    sheet->field()->setText(QStringLiteral("  \t "));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());  // blank text
    // Return in the field does not pass through the button, so the sheet has to refuse blank text
    // on this path as well.
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    // One character that is not whitespace is enough, and the leading space is kept: the text is
    // stored untrimmed.
    sheet->field()->setText(QStringLiteral(" x"));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(run.stored, QStringLiteral(" x"));
    EXPECT_EQ(run.performed, 1);
}

TEST(PartPromptSheet, WithoutCancelEditsWriteStraightThrough) {
    PromptRun run{QStringLiteral("old note")};
    auto sheet = promptFor(run, false);
    sheet->open();
    EXPECT_EQ(sheet->cancelButton(), nullptr);
    // Clearing the field replaces "old note" in the caller's text before anything is confirmed.
    sheet->field()->clear();
    EXPECT_EQ(run.stored, QString());
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());  // an empty note is fine
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(run.performed, 1);
}

TEST(PartSheet, LongTitlesLoseTheirMiddle) {
    // The 200 letters make the title far wider than the 420 pixel sheet, so it has to be cut.
    const QString title = QStringLiteral("Export connections from the staging box ") + QString(200, u'x') +
                          QStringLiteral(" to this computer");
    PartSheet sheet(title);
    sheet.resize(420, 200);
    sheet.show();
    const QString shown = sheet.shownTitle();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Export"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("computer"))) << shown.toStdString();
    // U+2026 is the single ellipsis character that marks the cut.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST(PartSheet, FormsInsideTakeTheSheetMetrics) {
    auto* form = new PartForm;
    form->addSection(QStringLiteral("Header"), {PartForm::row(QStringLiteral("Label"), new QLineEdit)});
    EXPECT_FALSE(form->inSheet());
    PartSheet sheet(QStringLiteral("Sheet"));
    sheet.setContent(form);
    // The test never calls setInSheet; setContent has to pass this on to the form.
    EXPECT_TRUE(form->inSheet());
}

TEST(PickRow, ClickingAnywhereToggles) {
    PickRow row(QStringLiteral("connections.json"), QStringLiteral("4 KB"));
    row.resize(300, 22);
    row.show();
    // The clicks land near opposite ends of the 300 pixel row, 20 from the right and then 5 from
    // the left.
    QTest::mouseClick(&row, Qt::LeftButton, {}, {280, 11});
    EXPECT_TRUE(row.isChecked());
    QTest::mouseClick(&row, Qt::LeftButton, {}, {5, 11});
    EXPECT_FALSE(row.isChecked());
}

}  // namespace
}  // namespace tolvan::ui
