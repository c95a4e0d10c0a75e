/*
 * Puts the staged-edits question on screen and answers it with mouse clicks. The tests stage names
 * through a GridBarFixture, hand askOrRun an action that records whether it ran, and drain
 * ManualClock before reading the dialog. The clicked button then decides three things: whether the
 * staged edits stay, whether writeRows is called and whether the action runs.
 */
#include "TolvanUI/views/grid/GridEditAsk.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "tests/TolvanUI/support/GridBarFixture.h"

namespace tolvan::ui::testing {
namespace {

// Matches the whole title, so asking for "Save" does not find "Save (Preview First)". Returns
// nullptr when no button has that title.
QPushButton* gridEditAskButton(QMessageBox& box, const QString& title) {
    for (auto* button : box.findChildren<QPushButton*>())
        if (button->text() == title) return button;
    return nullptr;
}

TEST(GridEditAsk, TheThreeAnswers) {
    const struct Case {
        const char* name;
        DBAccess access;
        // With preview first, Save makes one writeRows call, yet the edits stay staged and the
        // action does not run.
        const char* button;
        bool ran;    // the action that asked ran
        bool edits;  // edits are still staged
        int writes;
    } cases[] = {
        {"save, direct", DBAccess::Direct, "Save", true, false, 1},
        {"save, preview first", DBAccess::Preview, "Save (Preview First)", false, true, 1},
        {"discard", DBAccess::Preview, "Discard", true, false, 0},
        {"cancel", DBAccess::Direct, "Cancel", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridBarFixture f(c.access);
        QWidget window;
        window.show();
        GridEditAsk ask(f.editor, &window);
        f.stageName(0, "Bea");
        f.stageName(1, "Cy");
        // The answer must be in place before the click, because Save calls writeRows in this mode.
        if (c.access == DBAccess::Preview) f.answerWithPreview();
        bool ran = false;
        auto asked = f.editor.askOrRun(QStringLiteral("sorting"), [&ran]() -> QCoro::Task<> {
            ran = true;
            co_return;
        });
        ManualClock::drain();
        ASSERT_NE(ask.dialog(), nullptr);
        EXPECT_EQ(ask.dialog()->text(), QStringLiteral("2 unsaved changes in orders"));
        EXPECT_EQ(ask.dialog()->informativeText(),
                  QStringLiteral("Sorting would drop them. Save writes them as the connection says (%1), then goes on.")
                      .arg(c.access == DBAccess::Preview ? QStringLiteral("preview first") : QStringLiteral("direct")));
        const QString saveTitle =
            c.access == DBAccess::Preview ? QStringLiteral("Save (Preview First)") : QStringLiteral("Save");
        EXPECT_EQ(ask.dialog()->defaultButton()->text(), saveTitle);
        EXPECT_EQ(ask.dialog()->escapeButton(), gridEditAskButton(*ask.dialog(), QStringLiteral("Cancel")));
        QPushButton* chosen = gridEditAskButton(*ask.dialog(), QString::fromUtf8(c.button));
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(chosen, Qt::LeftButton);
        ManualClock::drain();
        // Every answer ends the question, Cancel included; what differs is the fate of the edits
        // and the action.
        EXPECT_FALSE(f.editor.asking().has_value());
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(!f.editor.edits().isEmpty(), c.edits);
        EXPECT_EQ(f.client->callCount("writeRows"), static_cast<std::size_t>(c.writes));
        EXPECT_EQ(ask.dialog(), nullptr);
    }
}

TEST(GridEditAsk, AnOlderAlertNeverAnswersANewerQuestion) {
    GridBarFixture f(DBAccess::Direct);
    QWidget window;
    window.show();
    GridEditAsk ask(f.editor, &window);
    f.stageName(0, "Bea");
    int first = 0;
    int second = 0;
    auto one = f.editor.askOrRun(QStringLiteral("filtering"), [&first]() -> QCoro::Task<> {
        ++first;
        co_return;
    });
    ManualClock::drain();
    // A QPointer turns null if the replaced dialog is deleted, so the later checks can ask whether
    // it still exists.
    QPointer<QMessageBox> old = ask.dialog();
    ASSERT_NE(old, nullptr);
    QPushButton* oldDiscard = gridEditAskButton(*old, QStringLiteral("Discard"));
    // A newer question replaces the shown one before the user answers.
    auto two = f.editor.askOrRun(QStringLiteral("reloading orders"), [&second]() -> QCoro::Task<> {
        ++second;
        co_return;
    });
    ManualClock::drain();
    EXPECT_TRUE(old.isNull() || !old->isVisible());
    ASSERT_NE(ask.dialog(), nullptr);
    EXPECT_TRUE(ask.dialog()->informativeText().startsWith(QStringLiteral("Reloading orders would drop them.")));
    // oldDiscard is a raw pointer into the old dialog, so it may be used only while that dialog
    // lives. If it does, a late click on it must leave both actions unrun and the newer question
    // open.
    if (old) QTest::mouseClick(oldDiscard, Qt::LeftButton);
    ManualClock::drain();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(f.editor.asking().has_value());
    EXPECT_FALSE(f.editor.edits().isEmpty());

    QTest::mouseClick(gridEditAskButton(*ask.dialog(), QStringLiteral("Discard")), Qt::LeftButton);
    ManualClock::drain();
    // The replaced action is dropped for good: answering the second question does not run the
    // first one late.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace tolvan::ui::testing
