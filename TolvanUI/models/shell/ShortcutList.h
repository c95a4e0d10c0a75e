#pragma once
// What the keyboard shortcuts sheet lists: every command that can have a
// key, in the keymap's groups and order, each with the key it has now (empty
// for none), plus the keys no keymap changes (Close Card, Quit, Settings).
// Read-only; changing keys is the keymap settings' work. Pure; any thread.

#include <vector>

#include <QString>

namespace tolvan::ui {

struct ShortcutRow {
    QString title;
    QString keyText;  // empty: no key
    bool operator==(const ShortcutRow&) const = default;
};

struct ShortcutGroup {
    QString title;
    std::vector<ShortcutRow> rows;
    bool operator==(const ShortcutGroup&) const = default;
};

class ShortcutList {
public:
    // Groups in the order the keymap first names them.
    static std::vector<ShortcutGroup> groups();
};

}  // namespace tolvan::ui
