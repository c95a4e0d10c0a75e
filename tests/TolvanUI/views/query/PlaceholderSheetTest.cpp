/*
 * Opens the sheet that asks for placeholder values and checks what it hands back, how it cancels
 * and what it shows. A rig passes two callbacks to the sheet, one for the values and one for
 * Cancel, and records each call, so tests can tell one answer from two and an answer from a
 * cancel. Remembered values go in when the sheet is built, and keys are then sent straight to its
 * fields and buttons.
 */
#include "TolvanUI/views/query/PlaceholderSheet.h"

#include <optional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui::testing {
namespace {

// The statement is fixed and the names are passed separately, so a test can ask for fewer names
// than the text holds, for none, or for one that isn't in it.
PlaceholderAsk sheetAsk(std::vector<std::string> names, bool explain = false) {
    PlaceholderAsk ask;
    ask.sql = "select * from orders\nwhere customer = {{customer}}\n  and day >= {{since}}\n  and state = {{state}}";
    ask.names = std::move(names);
    ask.explain = explain;
    return ask;
}

// A sheet whose answers the test records; opened like the card view opens it.
struct SheetRig {
    // The callbacks capture this, so a rig has to stay where it was built.
    explicit SheetRig(PlaceholderAsk ask, PlaceholderSheet::Values remembered = {}) {
        sheet = std::make_unique<PlaceholderSheet>(
            std::move(ask), remembered, EditorFontChoices{QString(), 13},
            [this](const PlaceholderAsk& asked, const PlaceholderSheet::Values& values) {
                ranFor = asked.id;
                ran.push_back(values);
            },
            [this] { ++cancels; });
        sheet->open();
        // A widget reports focus only in the active window, which the hasFocus() check and the
        // typed keys depend on.
        QApplication::setActiveWindow(sheet.get());
        ManualClock::drain();
    }
    std::unique_ptr<PlaceholderSheet> sheet;
    // One entry for each time the sheet answers, so a repeated answer shows up as a second entry.
    std::vector<PlaceholderSheet::Values> ran;
    std::optional<Uuid> ranFor;
    int cancels = 0;
};

TEST(PlaceholderSheet, TypedAndRememberedValuesGoBackOnReturnOnce) {
    const PlaceholderAsk ask = sheetAsk({"customer", "since", "state"});
    // "since" has no remembered value and shows its prompt, while "other" isn't asked for and must
    // not come back in the answer.
    SheetRig rig(ask, {{"customer", "7"}, {"state", "open"}, {"other", "x"}});
    EXPECT_EQ(rig.sheet->shownTitle(), QStringLiteral("Run With"));
    EXPECT_EQ(rig.sheet->runButton()->text(), QStringLiteral("Run"));
    EXPECT_EQ(rig.sheet->field("customer")->text(), QStringLiteral("7"));
    EXPECT_EQ(rig.sheet->field("since")->placeholderText(), QStringLiteral("Value"));
    EXPECT_TRUE(rig.sheet->field("customer")->hasFocus());

    // The leading space is deliberate: values come back as typed, without trimming.
    QTest::keyClicks(rig.sheet->field("since"), QStringLiteral(" 2024-01-01"));
    rig.sheet->field("state")->selectAll();
    // An emptied field has to come back as an empty string, not fall back to the remembered "open"
    // or drop out of the map.
    QTest::keyClick(rig.sheet->field("state"), Qt::Key_Backspace);
    QTest::keyClick(rig.sheet->field("state"), Qt::Key_Return);
    // The sheet is still open here, as closing it is the owner's part, so a second Return reaches
    // it and must not answer again.
    QTest::keyClick(rig.sheet->field("state"), Qt::Key_Return);
    ASSERT_EQ(rig.ran.size(), 1u);
    EXPECT_EQ(rig.ran[0], (PlaceholderSheet::Values{{"customer", "7"}, {"since", " 2024-01-01"}, {"state", ""}}));
    EXPECT_EQ(rig.ranFor, ask.id);
    EXPECT_EQ(rig.cancels, 0);
    // The owner closes the sheet when its question ends; that is no Cancel.
    rig.sheet->close();
    EXPECT_EQ(rig.cancels, 0);
}

// Uses an explain request, which also covers the other title and button text. The typed 8 is
// dropped with the sheet, and both ways out count as exactly one cancel.
TEST(PlaceholderSheet, EscapeAndCancelCancelAndRunNothing) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "Cancel");
        SheetRig rig(sheetAsk({"customer"}, true), {{"customer", "7"}});
        EXPECT_EQ(rig.sheet->shownTitle(), QStringLiteral("Explain With"));
        EXPECT_EQ(rig.sheet->runButton()->text(), QStringLiteral("Explain"));
        QTest::keyClicks(rig.sheet->field("customer"), QStringLiteral("8"));
        if (byKey) QTest::keyClick(rig.sheet->field("customer"), Qt::Key_Escape);
        else QTest::mouseClick(rig.sheet->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(rig.cancels, 1);
        EXPECT_TRUE(rig.ran.empty());
        EXPECT_FALSE(rig.sheet->isVisible());
    }
}

TEST(PlaceholderSheet, WithoutNamesItStillAsksAndHandsBackNothing) {
    // The remembered customer value has no field here, so the answer is an empty map, yet the run
    // callback is still called once.
    SheetRig rig(sheetAsk({}), {{"customer", "7"}});
    EXPECT_FALSE(rig.sheet->header()->text().isEmpty());
    QTest::mouseClick(rig.sheet->runButton(), Qt::LeftButton);
    ASSERT_EQ(rig.ran.size(), 1u);
    EXPECT_TRUE(rig.ran[0].empty());
}

TEST(PlaceholderSheet, TheHeaderShowsThreeLinesAndLongNamesShortenInTheMiddle) {
    const std::string longName = "customer_identifier_of_the_billing_account";
    PlaceholderAsk ask = sheetAsk({"customer", longName});
    SheetRig rig(ask);
    // The statement has four lines; the last one, with {{state}}, is left out and the ellipsis is
    // attached to the third.
    EXPECT_EQ(rig.sheet->header()->text(),
              QStringLiteral("select * from orders\nwhere customer = {{customer}}\n  and day >= {{since}}\u2026"));
    // Looked up by the full name although the label shows a shortened one. Just two letters are
    // checked at either end, because how many fit depends on the font.
    const QString shown = rig.sheet->label(longName)->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("cu")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("nt")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(rig.sheet->label("customer")->text(), QStringLiteral("customer"));
}

// The sheet shows the statement's first three lines (the third ends in an
// ellipsis as more follow), each placeholder with its value or prompt, and
// its buttons; nothing else is cut.
TEST(PlaceholderSheetScreenshots, LightAndDark) {
    SheetRig rig(sheetAsk({"customer", "since", "state"}), {{"customer", "7"}});
    // Handed to expectSoundShots() as the one text that may end in an ellipsis, and compared
    // trimmed below, as the lines read from a shot have no indent.
    const QString third = QStringLiteral("  and day >= {{since}}\u2026");
    for (const Shot& shot : expectSoundShots(*rig.sheet, QStringLiteral("query-placeholders"), QStringLiteral("sheet"),
                                             [&] {
                                                 // Colours are renewed and the size is fitted again
                                                 // before events are drained, so the shot shows the
                                                 // sheet in its final state.
                                                 PartTone::retone(rig.sheet.get());
                                                 rig.sheet->adjustSize();
                                                 ManualClock::drain();
                                             },
                                             {third}))
        EXPECT_EQ(
            shot.lines(rig.sheet.get(), rig.sheet.get()),
            (QStringList{QStringLiteral("Run With"), QStringLiteral("select * from orders"),
                         QStringLiteral("where customer = {{customer}}"), third.trimmed(),
                         QStringLiteral("customer 7 7"), QStringLiteral("since Value"), QStringLiteral("state Value"),
                         QStringLiteral("Values go as parameters, never into the SQL text."),
                         QStringLiteral("Cancel Run")}));
}

}  // namespace
}  // namespace tolvan::ui::testing
