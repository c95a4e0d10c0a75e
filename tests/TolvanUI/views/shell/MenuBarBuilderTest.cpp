#include "TolvanUI/views/shell/MenuBarBuilder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "TolvanUI/models/runtime/MenuItemData.h"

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

}  // namespace
}  // namespace tolvan::ui
