// Pictures of the edit bar, the save sheet before and after a preview run,
// and the staged-edits question, in both looks, for a person to look at.

#include <gtest/gtest.h>

#include <QMessageBox>

#include "TolvanUI/views/grid/GridEditAsk.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridSaveSheet.h"
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"
#include "tests/TolvanUI/support/GridBarFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui::testing {
namespace {

// One fixture goes through the states in order, and later pictures need what earlier steps staged.
// The assertions check only that the sheet and the dialog exist.
TEST(GridEditScreenshots, BarSheetAndQuestion) {
    GridBarFixture f(DBAccess::Preview);
    RecordingSystemActions system;
    QWidget window;
    window.resize(900, 600);
    auto* bar = new GridEditBar(
        f.editor, [&f]() -> const GridData& { return f.data; }, [] {}, &window);
    bar->setGeometry(0, 0, 900, 60);
    window.show();

    saveShellScreenshots(*bar, QStringLiteral("grid"), QStringLiteral("editbar-empty"), [] {});
    // Stages a changed cell, a deleted row and an added row, then marks a change elsewhere, so one
    // picture holds several kinds of content.
    f.stageName(0, "Bea");
    f.editor.toggleDeleted({1}, {});
    f.editor.addRow();
    f.editor.markElsewhere(GridEditor::Elsewhere::Changed, [] {});
    ManualClock::drain();
    bar->adjustSize();
    // The width stays at 900 while the height follows the new size hint, since the bar was placed
    // by hand at a height of 60.
    bar->resize(900, bar->sizeHint().height());
    saveShellScreenshots(*bar, QStringLiteral("grid"), QStringLiteral("editbar-staged"), [] {});

    GridSaveSheetPresenter presenter(
        f.editor, system, [] {}, &window);
    f.editor.writer().showStatements(f.data);
    ManualClock::drain();
    ASSERT_NE(presenter.sheet(), nullptr);
    saveShellScreenshots(*presenter.sheet(), QStringLiteral("grid"), QStringLiteral("savesheet-statements"), [] {});
    f.editor.writer().closeSheet();
    // Must come before save, which under preview access needs this answer to fill the sheet.
    f.answerWithPreview(18);
    auto save = f.editor.writer().save();
    ManualClock::drain();
    ASSERT_NE(presenter.sheet(), nullptr);
    saveShellScreenshots(*presenter.sheet(), QStringLiteral("grid"), QStringLiteral("savesheet-previewed"), [] {});
    f.editor.writer().closeSheet();
    ManualClock::drain();

    // A separate editor is used for the refusal, because resetting f.editor would disturb the
    // edits that the question below asks about.
    GridEditor refused;
    refused.reset(GridEditor::Target(std::unexpected(EditTarget::NotEditable{"There is no key, so rows cannot be "
                                                                             "told apart."})),
                  DBAccess::Direct);
    GridEditBar refusal(
        refused, [&f]() -> const GridData& { return f.data; }, [] {});
    refusal.resize(900, refusal.sizeHint().height());
    saveShellScreenshots(refusal, QStringLiteral("grid"), QStringLiteral("editbar-refused"), [] {});

    GridEditAsk ask(f.editor, &window);
    // The preview run left the edits staged, so askOrRun has something to ask about and does not
    // simply run the action.
    auto asked = f.editor.askOrRun(QStringLiteral("sorting"), []() -> QCoro::Task<> { co_return; });
    ManualClock::drain();
    ASSERT_NE(ask.dialog(), nullptr);
    saveShellScreenshots(*ask.dialog(), QStringLiteral("grid"), QStringLiteral("question"), [] {});
}

}  // namespace
}  // namespace tolvan::ui::testing
