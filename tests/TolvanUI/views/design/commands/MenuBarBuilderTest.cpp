#include "TolvanUI/views/design/commands/MenuBarBuilder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "TolvanUI/models/runtime/MenuItemData.h"
#include "tests/TolvanUI/views/theme/LookSwitch.h"

namespace tolvan::ui {
namespace {

// A context menu that deletes itself on close, chosen with a real click as a
// person does: the command runs after the menu is gone.
TEST(MenuBarBuilder, AClickedEntryOfASelfDeletingMenuRunsItsCommand) {
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    QStringList ran;
    QPointer<QMenu> menu = new QMenu(&owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuBarBuilder::fill(menu,
                         {MenuItemData::action(QStringLiteral("first"), QStringLiteral("First")),
                          MenuItemData::action(QStringLiteral("second"), QStringLiteral("Second"))},
                         [&ran](const QString& id) { ran << id; });
    menu->popup(owner.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* second = menu->findChild<QAction*>(QStringLiteral("second"));
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(second).center());
    // The close's deferred delete and the queued command both go through the
    // event loop; wait until the menu is gone, then for the command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
}

// A menu open while the look changes draws its symbols in the new look's
// ink, as a menu opened in that look does.
TEST(MenuBarBuilder, AnOpenMenusSymbolsFollowALookChange) {
    QWidget owner;
    owner.show();
    MenuItemData item = MenuItemData::action(QStringLiteral("open"), QStringLiteral("Open"));
    item.symbol = QStringLiteral("doc");
    const auto symbolImage = [](QMenu& menu) {
        return menu.findChild<QAction*>(QStringLiteral("open"))->icon().pixmap(16, 16).toImage();
    };
    for (const auto& [from, to] :
         {std::pair{Appearance::Light, Appearance::Dark}, std::pair{Appearance::Dark, Appearance::Light}}) {
        SCOPED_TRACE(to == Appearance::Dark ? "to dark" : "to light");
        testing::LookSwitch::set(from);
        QMenu open(&owner);
        MenuBarBuilder::fill(&open, {item}, [](const QString&) {});
        open.popup(owner.mapToGlobal(QPoint(10, 10)));
        const QImage before = symbolImage(open);
        testing::LookSwitch::set(to);
        QMenu fresh(&owner);
        MenuBarBuilder::fill(&fresh, {item}, [](const QString&) {});
        EXPECT_NE(symbolImage(fresh), before);
        EXPECT_EQ(symbolImage(open), symbolImage(fresh));
    }
    testing::LookSwitch::set(Appearance::Light);
}

}  // namespace
}  // namespace tolvan::ui
