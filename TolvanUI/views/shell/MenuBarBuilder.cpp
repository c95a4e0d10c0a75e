#include "TolvanUI/views/shell/MenuBarBuilder.h"

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// "&" marks a mnemonic in Qt; titles carry none.
QString menuText(const MenuItemData& item) {
    QString title = item.title;
    title.replace(u'&', QStringLiteral("&&"));
    return KeyText::menuTitle(title, item.keyText);
}

// The first ancestor that is no menu (a menu bar, a button, a view), else
// the application.
QObject* menuOwner(QMenu* menu) {
    for (QObject* o = menu->parent(); o; o = o->parent())
        if (!qobject_cast<QMenu*>(o)) return o;
    return QCoreApplication::instance();
}

}  // namespace

void MenuBarBuilder::fill(QMenu* menu, const std::vector<MenuItemData>& items, const Dispatch& dispatch) {
    // Submenus of an earlier fill go with their entries (each takes its own
    // entry in `menu` along); clear() alone would keep them as children.
    for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
    menu->clear();
    for (const MenuItemData& item : items) {
        switch (item.kind) {
        case MenuItemData::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItemData::Kind::Submenu: {
            QMenu* sub = menu->addMenu(menuText(item));
            sub->setObjectName(item.id);
            sub->setEnabled(item.enabled);
            fill(sub, item.items, dispatch);
            break;
        }
        case MenuItemData::Kind::Action:
        case MenuItemData::Kind::Toggle: {
            QAction* action = menu->addAction(menuText(item));
            action->setObjectName(item.id);
            action->setEnabled(item.enabled);
            // Built as the menu opens, so the colour is that of the look shown.
            if (!item.symbol.isEmpty())
                action->setIcon(IconSet::icon(item.symbol, Palette::color(PaletteRole::Ink, menu), 16));
            if (item.kind == MenuItemData::Kind::Toggle) {
                action->setCheckable(true);
                action->setChecked(item.checked);
            }
            if (!item.toolTip.isEmpty()) {
                // Box data: plain text in the tip.
                action->setToolTip(item.toolTip.toHtmlEscaped());
                menu->setToolTipsVisible(true);
            }
            // An entry without an id is a text only.
            if (item.id.isEmpty()) break;
            const QString id = item.id;
            // Queued: the menu closes before the command runs, and a command
            // that rebuilds this menu does not pull the action from under Qt.
            // The call is owned by the menu's owner, not by the menu: a context
            // menu that deletes itself on close is gone before the call runs.
            QObject::connect(action, &QAction::triggered, menuOwner(menu), [dispatch, id] { dispatch(id); },
                             Qt::QueuedConnection);
            break;
        }
        }
    }
}

void MenuBarBuilder::install(QMenuBar* bar, MenuSource source, Dispatch dispatch) {
    const auto shared = std::make_shared<MenuSource>(std::move(source));
    for (const MenuData& menuData : (*shared)()) {
        QMenu* menu = bar->addMenu(menuData.title);
        menu->setObjectName(menuData.id);
        fill(menu, menuData.items, dispatch);
        const QString id = menuData.id;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, shared, dispatch, id] {
            for (const MenuData& fresh : (*shared)()) {
                if (fresh.id == id) fill(menu, fresh.items, dispatch);
            }
        });
    }
}

}  // namespace tolvan::ui
