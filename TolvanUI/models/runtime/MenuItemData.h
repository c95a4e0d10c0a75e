#pragma once
// A menu as data: what each entry says, whether it can be chosen, and which
// command it stands for. Menu functions in the models return these; the views
// turn them into QMenus when a menu opens, so a label always shows the state
// of that moment. Plain values; any thread.

#include <vector>

#include <QString>
#include <QStringList>

namespace tolvan::ui {

struct MenuItemData {
    enum class Kind { Action, Toggle, Separator, Submenu };

    Kind kind = Kind::Action;
    QString id;       // the command the view hands back when it is chosen
    QString title;    // with "…" when it opens a window or asks a question
    QString keyText;  // "Ctrl+Q", shown in the shortcut column; empty for none
    bool enabled = true;
    bool checked = false;             // toggles only
    std::vector<MenuItemData> items;  // submenus only
    QString toolTip;                  // plain text; empty for none
    QString symbol;                   // drawn before the title; empty for none

    static MenuItemData action(QString id, QString title, bool enabled = true, QString keyText = {}) {
        MenuItemData item;
        item.id = std::move(id);
        item.title = std::move(title);
        item.enabled = enabled;
        item.keyText = std::move(keyText);
        return item;
    }
    static MenuItemData toggle(QString id, QString title, bool checked, bool enabled = true) {
        MenuItemData item = action(std::move(id), std::move(title), enabled);
        item.kind = Kind::Toggle;
        item.checked = checked;
        return item;
    }
    static MenuItemData separator() {
        MenuItemData item;
        item.kind = Kind::Separator;
        return item;
    }

    bool operator==(const MenuItemData&) const = default;
};

// One menu of the menu bar.
struct MenuData {
    QString id;
    QString title;
    std::vector<MenuItemData> items;
    bool operator==(const MenuData&) const = default;
};

}  // namespace tolvan::ui
