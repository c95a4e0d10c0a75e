/*
 * Builds rows by hand, shows each in a RowPanel and checks what its labels, buttons and callbacks
 * give back. Columns and values pair up by position, and the panel reports through two functions
 * passed at construction, one for a clicked reference and one for copied text, plus a close
 * signal. Widgets are found by type or by the object name "reference", so the checks depend on
 * that name and on exact label texts.
 */
#include "TolvanUI/views/deck/RowPanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include "TolvanUI/models/cards/GridCellText.h"

namespace tolvan::ui {
namespace {

// Global because a Qt message handler is a plain function pointer and cannot capture a local list;
// its user must clear it first.
QStringList rowPanelTestWarnings;

void rowPanelTestCapture(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Messages of other types are dropped, not printed, while this handler is installed.
    if (type == QtWarningMsg) rowPanelTestWarnings.push_back(message);
}

TEST(RowPanel, NullsReferencesAndTheJsonCopy) {
    RowDetail detail;
    detail.title = QStringLiteral("Row 3");
    QueryResult::Column id{"id", "int4", std::nullopt, std::nullopt, std::nullopt};
    QueryResult::Column owner{"owner_id", "int8", QueryResult::ForeignKey{"public", "users", "id"}, std::nullopt,
                              std::nullopt};
    QueryResult::Column parent{"parent_id", "int8", QueryResult::ForeignKey{"public", "items", "id"}, std::nullopt,
                               std::nullopt};
    detail.columns = {id, owner, parent};
    // By position this gives id 3, owner_id 42 and parent_id NULL, so only owner_id has both a
    // foreign key and a value.
    detail.values = {std::string("3"), std::string("42"), std::nullopt};

    std::vector<std::string> opened;
    QString copied;
    RowPanel panel(
        detail,
        [&](const QueryResult::ForeignKey& key, const std::string& value, const QString& label) {
            opened.push_back(key.table + " " + value + " " + label.toStdString());
        },
        [&](const QString& text) { copied = text; });
    panel.resize(300, 400);
    panel.show();

    // The NULL foreign key shows "NULL", not a link: one link only.
    const auto links = panel.findChildren<QAbstractButton*>(QStringLiteral("reference"));
    // ASSERT ends the test here, because links[0] would be out of range on an empty list.
    ASSERT_EQ(links.size(), 1);
    QTest::mouseClick(links[0], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    // The table comes from the key, 42 is the raw cell value, and the label joins the column name
    // and the value.
    EXPECT_EQ(opened[0], "users 42 owner_id = 42");
    bool sawNull = false;
    for (const QLabel* label : panel.findChildren<QLabel*>()) sawNull |= label->text() == QStringLiteral("NULL");
    EXPECT_TRUE(sawNull);

    QTest::mouseClick(static_cast<QAbstractButton*>(panel.copyButton()), Qt::LeftButton);
    EXPECT_EQ(copied, detail.jsonText());
    // The spy records only signals emitted after it exists, so it must come before the click.
    QSignalSpy closed(&panel, &RowPanel::closeRequested);
    QTest::mouseClick(static_cast<QAbstractButton*>(panel.closeButton()), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

// A cell the box cut, where nothing holds the rest, reads as cut; a whole
// one of the same text does not; the copy holds the text as the box sent it.
TEST(RowPanel, ACellTheBoxCutReadsAsCut) {
    RowDetail detail;
    detail.title = QStringLiteral("Row 2001");
    const QueryResult::Column body{"body", "text", std::nullopt, std::nullopt, std::nullopt};
    const std::string text(4096, 'x');
    detail.columns = {body, body};
    // Both cells hold the same 4096 characters, so only the cut flag can make them read
    // differently.
    detail.values = {text, text};
    detail.cut = {true, false};
    QString copied;
    RowPanel panel(detail, {}, [&](const QString& json) { copied = json; });
    panel.resize(300, 400);
    panel.show();
    int cut = 0;
    int whole = 0;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        // Whole texts are compared, so the label with the marker cannot also count as whole.
        if (label->text() == QString::fromStdString(text) + GridCellText::cutMarker()) ++cut;
        if (label->text() == QString::fromStdString(text)) ++whole;
    }
    EXPECT_EQ(cut, 1);
    EXPECT_EQ(whole, 1);
    QTest::mouseClick(static_cast<QAbstractButton*>(panel.copyButton()), Qt::LeftButton);
    EXPECT_EQ(copied, detail.jsonText());
    EXPECT_FALSE(copied.contains(GridCellText::cutMarker()));
}

// The header's two buttons show the program's own symbols, whatever icon
// theme the desktop has (the offscreen platform has none), and painting the
// panel draws every picture with a working painter.
TEST(RowPanel, TheHeaderButtonsDrawTheirSymbolsWithoutPainterWarnings) {
    RowDetail detail;
    detail.title = QStringLiteral("Row 1");
    detail.columns = {QueryResult::Column{"weight", "real", std::nullopt, std::nullopt, std::nullopt}};
    detail.values = {std::string("0.0")};
    RowPanel panel(
        detail, [](const QueryResult::ForeignKey&, const std::string&, const QString&) {}, [](const QString&) {});
    panel.resize(300, 200);
    panel.show();

    rowPanelTestWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(rowPanelTestCapture);
    const QPixmap shot = panel.grab();
    // The handler applies to the whole process, so the previous one returns before any check can
    // print.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shot.isNull());
    // Only messages containing this text count; an unrelated warning does not fail the test.
    EXPECT_EQ(rowPanelTestWarnings.filter(QStringLiteral("Painter not active")), QStringList());
    for (QWidget* button : {panel.copyButton(), panel.closeButton()})
        EXPECT_FALSE(static_cast<QAbstractButton*>(button)->icon().pixmap(14, 14).isNull());
}

}  // namespace
}  // namespace tolvan::ui
