#include "TolvanUI/models/grid/GridKeys.h"

namespace tolvan::ui {

GridKeyAction GridKeys::decide(int key, Qt::KeyboardModifiers modifiers, const GridKeyFacts& facts) {
    using Kind = GridKeyAction::Kind;
    // The keypad flag only says where the key sits; it is no modifier here.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;

    // Ctrl alone: the grid's own commands, and only while it may be edited
    // and holds the keys. Ctrl+Shift+N and the like stay with the window.
    if (held == Qt::ControlModifier) {
        if (facts.editable && facts.hasFocus) {
            if (key == Qt::Key_N) return {Kind::AddRow};
            if (key == Qt::Key_Backspace) return {Kind::DeleteRows};
        }
        return {};
    }

    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return held == Qt::NoModifier ? GridKeyAction{Kind::EditOrOpen} : GridKeyAction{};
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            if (!facts.hasFocusCell) return {};
            if ((held & ~Qt::ShiftModifier) != Qt::NoModifier) return {};
            const bool extend = held.testFlag(Qt::ShiftModifier);
            const int rows = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
            const int positions = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
            return {Kind::Move, rows, positions, extend};
        }
        case Qt::Key_Escape:
            if (held != Qt::NoModifier) return {};
            if (facts.hasCellRange || facts.rowsSelected) return {Kind::ClearSelection};
            return {Kind::LeaveCard};
        default: return {};
    }
}

}  // namespace tolvan::ui
