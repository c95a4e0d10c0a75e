/*
 * Checks how a key press on the grid is turned into an action. GridKeys::decide gets the key, its
 * modifiers and a few facts about the grid, and returns the action without touching a grid, so one
 * table covers it. An empty expected action means that the key is not handled here and is left to
 * others.
 */
#include "TolvanUI/models/grid/GridKeys.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(GridKeys, DecidesEachKeyFromTheGridsState) {
    using Kind = GridKeyAction::Kind;
    // The flags go by position, so their order matters. The sets below vary a few at a time:
    // readOnly clears just the fourth and unfocused just the fifth, and each alone is enough to
    // stop Ctrl+N.
    const GridKeyFacts focusCell{true, true, true, true, true};
    const GridKeyFacts rowsOnly{false, false, true, true, true};
    // With no selection Escape leaves the card, while with a range or selected rows it only clears
    // them.
    const GridKeyFacts nothing{false, false, false, true, true};
    const GridKeyFacts readOnly{true, true, true, false, true};
    const GridKeyFacts unfocused{true, true, true, true, false};
    const struct Case {
        const char* name;
        int key;
        // Extra modifiers matter: Ctrl+Shift+N and Alt+Down are passed on. The keypad flag is the
        // exception for Enter, as Qt sets it for keypad keys.
        Qt::KeyboardModifiers modifiers;
        GridKeyFacts facts;
        // A move carries the row step, the column step and whether the selection grows: Up is -1,
        // 0, false and Shift+Right is 0, 1, true.
        GridKeyAction expected;
    } cases[] = {
        {"enter edits or opens", Qt::Key_Return, Qt::NoModifier, nothing, {Kind::EditOrOpen}},
        {"keypad enter too", Qt::Key_Enter, Qt::KeypadModifier, nothing, {Kind::EditOrOpen}},
        {"down moves the focus", Qt::Key_Down, Qt::NoModifier, focusCell, {Kind::Move, 1, 0, false}},
        {"up", Qt::Key_Up, Qt::NoModifier, focusCell, {Kind::Move, -1, 0, false}},
        {"left", Qt::Key_Left, Qt::NoModifier, focusCell, {Kind::Move, 0, -1, false}},
        {"shift right extends", Qt::Key_Right, Qt::ShiftModifier, focusCell, {Kind::Move, 0, 1, true}},
        {"arrows without a focus cell select rows the table's way", Qt::Key_Down, Qt::NoModifier, rowsOnly, {}},
        {"alt arrow is not the grid's", Qt::Key_Down, Qt::AltModifier, focusCell, {}},
        {"escape clears a range", Qt::Key_Escape, Qt::NoModifier, focusCell, {Kind::ClearSelection}},
        {"escape clears selected rows", Qt::Key_Escape, Qt::NoModifier, rowsOnly, {Kind::ClearSelection}},
        {"escape with nothing selected leaves the card", Qt::Key_Escape, Qt::NoModifier, nothing, {Kind::LeaveCard}},
        {"ctrl+n adds a row", Qt::Key_N, Qt::ControlModifier, focusCell, {Kind::AddRow}},
        {"ctrl+backspace deletes rows", Qt::Key_Backspace, Qt::ControlModifier, focusCell, {Kind::DeleteRows}},
        {"ctrl+shift+n is the window's", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, focusCell, {}},
        {"ctrl+n on a read-only grid", Qt::Key_N, Qt::ControlModifier, readOnly, {}},
        {"ctrl+n without the keys", Qt::Key_N, Qt::ControlModifier, unfocused, {}},
        {"other keys pass", Qt::Key_A, Qt::NoModifier, focusCell, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole action, so a wrong step or extend flag fails as well as a wrong kind.
        EXPECT_EQ(GridKeys::decide(c.key, c.modifiers, c.facts), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui
