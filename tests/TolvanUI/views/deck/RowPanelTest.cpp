#include "TolvanUI/views/deck/RowPanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace tolvan::ui {
namespace {

TEST(RowPanel, NullsReferencesAndTheJsonCopy) {
    RowDetail detail;
    detail.title = QStringLiteral("Row 3");
    QueryResult::Column id{"id", "int4", std::nullopt, std::nullopt, std::nullopt};
    QueryResult::Column owner{"owner_id", "int8", QueryResult::ForeignKey{"public", "users", "id"}, std::nullopt,
                              std::nullopt};
    QueryResult::Column parent{"parent_id", "int8", QueryResult::ForeignKey{"public", "items", "id"}, std::nullopt,
                               std::nullopt};
    detail.columns = {id, owner, parent};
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
    ASSERT_EQ(links.size(), 1);
    QTest::mouseClick(links[0], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "users 42 owner_id = 42");
    bool sawNull = false;
    for (const QLabel* label : panel.findChildren<QLabel*>()) sawNull |= label->text() == QStringLiteral("NULL");
    EXPECT_TRUE(sawNull);

    QTest::mouseClick(static_cast<QAbstractButton*>(panel.copyButton()), Qt::LeftButton);
    EXPECT_EQ(copied, detail.jsonText());
    QSignalSpy closed(&panel, &RowPanel::closeRequested);
    QTest::mouseClick(static_cast<QAbstractButton*>(panel.closeButton()), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace tolvan::ui
