/*
 * Drives the small design widgets with synthetic clicks, moves, resizes and palette changes, then
 * reads their state back through accessors such as chosenIndex, hoveredIndex and bottomMargin.
 * Each test builds its own top-level widget on the stack, so the tests do not lean on one another.
 * What they share is the warning list filled by the message handler, and the test that reads it
 * clears it first. Where a widget animates, the test runs the event loop until the end state is
 * reached instead of reading it right after the click.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui {
namespace {

TEST(PartSwitcher, ChoosesByClickAndShowsNoChoiceForAStrangeValue) {
    std::vector<PartSwitcher::Option> options(3);
    options[0].value = QStringLiteral("data");
    options[0].title = QStringLiteral("Data");
    options[1].value = QStringLiteral("plan");
    options[1].title = QStringLiteral("Plan");
    options[1].count = 3;
    options[2].value = QStringLiteral("log");
    // No title is set here, so the help text is what the accessible label has to fall back on
    // below.
    options[2].help = QStringLiteral("The statements that ran.");
    PartSwitcher switcher(options, false);
    switcher.resize(switcher.sizeHint());
    switcher.show();
    // A value that matches no option has to give nullopt and not 0, which would be the first
    // segment.
    switcher.setSelection(QStringLiteral("nothing like it"));
    EXPECT_EQ(switcher.chosenIndex(), std::nullopt);
    EXPECT_EQ(switcher.accessibleLabel(2), QStringLiteral("The statements that ran."));

    // Connected after setSelection, so picks holds what the clicks emit and nothing else.
    std::vector<QVariant> picks;
    QObject::connect(&switcher, &PartSwitcher::picked, [&](const QVariant& v) { picks.push_back(v); });
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, switcher.segmentRect(1).center().toPoint());
    EXPECT_EQ(switcher.chosenIndex(), 1);
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, switcher.segmentRect(1).center().toPoint());
    EXPECT_EQ(picks.size(), 2u);  // the chosen segment writes its value again

    // Picking another segment glides the chosen fill over from the old one.
    const QRectF from = switcher.segmentRect(1);
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, switcher.segmentRect(0).center().toPoint());
    EXPECT_EQ(switcher.chosenIndex(), 0);
    // The choice is already 0 while the fill still lies on segment 1's rectangle: the selection
    // does not wait for the glide.
    EXPECT_EQ(switcher.chosenFillRect(), from);
    EXPECT_TRUE(QTest::qWaitFor([&] { return switcher.chosenFillRect() == switcher.segmentRect(0); }));

    // With the second argument true the segments grow with the widget: at 600 pixels segment 0
    // must be wider than in the first switcher, which was sized to its hint.
    PartSwitcher filling(options, true);
    filling.resize(600, 20);
    EXPECT_GT(filling.segmentRect(0).width(), switcher.segmentRect(0).width());
}

TEST(ButtonGroup, DisabledItemsNeitherHoverNorRun) {
    int ran = 0;
    // The third value disables an item when true, so Prev can run and Next cannot. The steps
    // differ to tell the outcomes apart: 1 means Prev alone ran, 10 Next alone, 11 both.
    ButtonGroup group({{QStringLiteral("Prev"), QStringLiteral("Previous page."), false, [&] { ++ran; }},
                       {QStringLiteral("Next"), QStringLiteral("Next page."), true, [&] { ran += 10; }}});
    group.resize(group.sizeHint());
    group.show();
    const QPoint next = group.itemRect(1).center().toPoint();
    QTest::mouseMove(&group, next);
    // -1 stands for no hovered item, although the pointer is over Next.
    EXPECT_EQ(group.hoveredIndex(), -1);
    QTest::mouseClick(&group, Qt::LeftButton, {}, next);
    QTest::mouseClick(&group, Qt::LeftButton, {}, group.itemRect(0).center().toPoint());
    EXPECT_EQ(ran, 1);
}

TEST(HeaderRule, TicksOnlyWhileLoadingAndShown) {
    HeaderRule rule;
    rule.resize(200, 1);
    rule.show();
    EXPECT_FALSE(rule.isTicking());
    rule.setLoading(true);
    EXPECT_TRUE(rule.isTicking());
    // Loading stays true across this hide and the show below, so hiding alone has to stop the
    // ticking, and later setLoading(false) alone has to.
    rule.hide();
    EXPECT_FALSE(rule.isTicking());
    rule.show();
    rule.setLoading(false);
    EXPECT_FALSE(rule.isTicking());
    // The bar starts wholly left of the rule and leaves it wholly right every 1.2 s.
    EXPECT_DOUBLE_EQ(HeaderRule::barOffset(0, 100), -30);
    // 600 ms is half of the 1200 ms cycle. The offset runs from -30 to 100 for a rule 100 wide, so
    // halfway is -30 + 130 / 2 = 35.
    EXPECT_DOUBLE_EQ(HeaderRule::barOffset(600, 100), 35);
    // A thousand whole cycles plus 600 ms must land on the same 35, so a long load does not drift.
    EXPECT_DOUBLE_EQ(HeaderRule::barOffset(1200 * 1000 + 600, 100), 35);
}

TEST(PartButton, DisabledButtonsNeitherHoverNorClick) {
    PartButton button(QStringLiteral("Save"), PartButton::Look::Neutral);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.height(), 20);
    button.setEnabled(false);
    // Sent directly, so the result does not depend on where the real pointer is. The three points
    // are the local, scene and global positions.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.isHovering());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
}

// Kept at namespace scope because qInstallMessageHandler takes a plain function pointer, which
// cannot capture a local list.
QStringList designPartsTestWarnings;

// Stores warnings and drops other message types without printing them, since nothing is passed on
// to the previous handler.
void designPartsTestCapture(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) designPartsTestWarnings.push_back(message);
}

// An icon button whose icon has no picture paints its plate and nothing
// more, without starting a painter on an empty pixmap.
TEST(PartButton, AnIconWithoutAPicturePaintsWithoutPainterWarnings) {
    PartButton button(QIcon(), QStringLiteral("Copy"));
    button.resize(20, 20);
    button.show();
    // Cleared after show, so the list holds what is reported from the grab's painting and not what
    // came before.
    designPartsTestWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(designPartsTestCapture);
    const QPixmap shot = button.grab();
    // Put back before the checks, so messages from later tests go to the former handler again.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(designPartsTestWarnings.filter(QStringLiteral("QPainter")), QStringList());
}

TEST(PartSwitch, TogglesOnClickAndSaysItsState) {
    PartSwitch toggle;
    toggle.show();
    EXPECT_EQ(toggle.stateText(), QStringLiteral("Off"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggle.stateText(), QStringLiteral("On"));
    // The checked state and its text change at once, but the knob slides, so its end position is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.knobPosition() == 1.0; }));
}

TEST(PartPicker, GroupsAreDividedAndTheCheckedItemChangesNothing) {
    // The empty middle group still brings its separator: each group after the first is preceded by
    // one, which gives two in a row in the expected shape.
    std::vector<std::vector<QVariant>> groups = {
        {QStringLiteral("JetBrains Mono"), QStringLiteral("SF Mono")}, {}, {QStringLiteral("Fira Code")}};
    PartPicker picker(QStringLiteral("Font"), QStringLiteral("Ctrl+,"), groups,
                      [](const QVariant& v) { return v.toString(); });
    // A value found in no group is still shown on the button, but leaves every menu item
    // unchecked.
    picker.setSelection(QStringLiteral("Unknown Mono"));
    EXPECT_EQ(picker.button()->text(), QStringLiteral("Unknown Mono"));
    // Emitting the signal stands for opening the menu, without putting a popup on screen.
    Q_EMIT picker.menu()->aboutToShow();
    QStringList shape;
    for (QAction* a : picker.menu()->actions()) shape << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(shape, (QStringList{QStringLiteral("JetBrains Mono"), QStringLiteral("SF Mono"), QStringLiteral("|"),
                                  QStringLiteral("|"), QStringLiteral("Fira Code")}));
    for (QAction* a : picker.menu()->actions()) EXPECT_FALSE(a->isChecked());

    int changes = 0;
    QObject::connect(&picker, &PartPicker::selectionChanged, [&] { ++changes; });
    picker.menu()->actions().last()->trigger();
    EXPECT_EQ(picker.selection(), QVariant(QStringLiteral("Fira Code")));
    // Stands for opening the menu again after the choice. The last action is looked up anew below,
    // not kept from the first opening.
    Q_EMIT picker.menu()->aboutToShow();
    picker.menu()->actions().last()->trigger();  // already checked
    EXPECT_EQ(changes, 1);
}

TEST(PartForm, SheetMarginGrowsOnlyWhileTheContentScrolls) {
    PartForm form;
    form.setInSheet(true);
    std::vector<QWidget*> rows;
    // Thirty rows of at least 26 pixels, the minimum checked on the first row below, need 780 or
    // more: that fits a height of 2000 and overflows 200.
    for (int i = 0; i < 30; ++i) rows.push_back(PartForm::row(QStringLiteral("Row %1").arg(i), nullptr));
    form.addSection(QStringLiteral("Many"), rows);
    form.resize(400, 2000);
    form.show();
    // The layout and the scroll range settle in the event loop, so the form is read after it has
    // run, here and after the next resize.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.scrolls());
    EXPECT_EQ(form.bottomMargin(), 0);
    form.resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.scrolls());
    EXPECT_EQ(form.bottomMargin(), 12);
    // The content still overflows, but the margin of 12 needs both a sheet and scrolling, so
    // leaving the sheet brings it back to 0 at once.
    form.setInSheet(false);
    EXPECT_EQ(form.bottomMargin(), 0);
    EXPECT_GE(rows[0]->minimumHeight(), 26);
}

// Labels are toned when made; a later change of look must tone them again.
TEST(PartForm, LabelsFollowAChangeOfLook) {
    PartForm form;
    QWidget* row = PartForm::row(QStringLiteral("Wrap long lines"), new QLabel(QStringLiteral("On")));
    form.addSection(QStringLiteral("Editor"), {row});
    form.show();
    auto labels = row->findChildren<QLabel*>();
    // One label is passed in and the other is made by row. An assert, because both indexes are
    // used below.
    ASSERT_EQ(labels.size(), 2);
    form.setPalette(ThemeController::palette(Appearance::Dark));
    // The last argument of color is true for the dark look and false for the light one.
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), PartTone::color(PartTone::Text, true));
    EXPECT_EQ(labels[1]->palette().color(QPalette::WindowText), PartTone::color(PartTone::Muted, true));
    form.setPalette(ThemeController::palette(Appearance::Light));
    EXPECT_EQ(labels[1]->palette().color(QPalette::WindowText), PartTone::color(PartTone::Muted, false));
}

}  // namespace
}  // namespace tolvan::ui
