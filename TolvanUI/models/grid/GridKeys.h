#pragma once
// What a key pressed in the data grid does, decided from the key, its
// modifiers and a few facts about the grid; the table view then carries it
// out. Ctrl stands where the other desktop's Command key stood. Pure; any
// thread.

#include <QtCore/qnamespace.h>

namespace tolvan::ui {

struct GridKeyFacts {
    bool hasFocusCell = false;  // a focus cell exists
    bool hasCellRange = false;  // anchor and focus both set
    bool rowsSelected = false;  // the table has selected rows
    bool editable = false;      // the grid's editor allows editing
    bool hasFocus = false;      // the table holds the key focus
};

struct GridKeyAction {
    enum class Kind {
        Pass,        // the table's own handling
        EditOrOpen,  // Enter: edit the focus cell, or open the selected row
        Move,        // move the focus cell by (rows, positions)
        ClearSelection,
        LeaveCard,  // Escape with nothing selected: give up the key focus when the card is not active
        AddRow,
        DeleteRows,
    };
    Kind kind = Kind::Pass;
    int rows = 0;
    int positions = 0;
    bool extend = false;
    bool operator==(const GridKeyAction&) const = default;
};

class GridKeys {
public:
    static GridKeyAction decide(int key, Qt::KeyboardModifiers modifiers, const GridKeyFacts& facts);
};

}  // namespace tolvan::ui
