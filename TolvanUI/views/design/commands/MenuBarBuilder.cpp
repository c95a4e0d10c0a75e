#include "TolvanUI/views/design/commands/MenuBarBuilder.h"

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

#include "TolvanUI/models/runtime/keys/KeyText.h"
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

constexpr const char* kMenuSymbol = "tolvanMenuSymbol";
constexpr const char* kMenuTint = "tolvanMenuTint";

QIcon menuIcon(const QString& symbol, const QMenu* menu) {
    return IconSet::icon(symbol, Palette::color(PaletteRole::Ink, menu), 16);
}

// Draws a menu's symbols again in the ink of a new look, so a menu that is
// open while the look changes does not keep icons drawn for the old one.
class MenuIconTint final : public QObject {
public:
    static void install(QMenu* menu) {
        if (menu->findChild<QObject*>(QString::fromLatin1(kMenuTint), Qt::FindDirectChildrenOnly)) return;
        new MenuIconTint(menu);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) {
            auto* menu = static_cast<QMenu*>(watched);
            for (QAction* action : menu->actions()) {
                const QString symbol = action->property(kMenuSymbol).toString();
                if (!symbol.isEmpty()) action->setIcon(menuIcon(symbol, menu));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit MenuIconTint(QMenu* menu) : QObject(menu) {
        setObjectName(QString::fromLatin1(kMenuTint));
        menu->installEventFilter(this);
    }
};

}  // namespace

void MenuBarBuilder::fill(QMenu* menu, const std::vector<MenuItemData>& items, const Dispatch& dispatch) {
    // Submenus of an earlier fill go with their entries (each takes its own
    // entry in `menu` along); clear() alone would keep them as children.
    for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
    menu->clear();
    for (const MenuItemData& item : items) {
        switch (item.kind) {
            case MenuItemData::Kind::Separator: menu->addSeparator(); break;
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
                // Built as the menu opens, in the colour of the look shown; drawn
                // again when the look changes while it is open.
                if (!item.symbol.isEmpty()) {
                    action->setIcon(menuIcon(item.symbol, menu));
                    action->setProperty(kMenuSymbol, item.symbol);
                    MenuIconTint::install(menu);
                }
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
                QObject::connect(
                    action, &QAction::triggered, menuOwner(menu), [dispatch, id] { dispatch(id); },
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
