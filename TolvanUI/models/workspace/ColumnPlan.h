#pragma once
// What the workspace's card column shows at a given width: nothing open (the
// empty area), one card filling the column, or the stack; and beside either,
// the split card in its own column when the column is wide enough. Also the
// split divider's arithmetic. Pure; GUI thread (it reads the workspace).

#include <optional>
#include <vector>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class DeckWorkspace;

struct ColumnMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ColumnMargins&) const = default;
};

struct ColumnPlan {
    enum class Main { Empty, Card, Stack };

    static constexpr int kLeastSplitWidth = 680;
    static constexpr double kInitialFraction = 0.54;
    static constexpr int kLeastColumnWidth = 320;
    static constexpr int kRailWidth = 190;
    static constexpr int kDividerWidth = 10;

    Main main = Main::Empty;
    std::optional<Uuid> card;   // Main::Card: the card filling the main column
    ColumnMargins cardMargins;  // around that card
    std::vector<Uuid> stack;    // Main::Stack: the stack's cards, the split card left out
    int stackWidth = 0;         // the width handed to the stack
    std::optional<Uuid> split;  // the split column's card
    ColumnMargins splitMargins;

    static ColumnPlan of(const DeckWorkspace& workspace, int width, bool rounded, double fraction = kInitialFraction);
    // The left column's width: width × fraction, kept at least 320 from
    // either edge (the right bound wins when the two cross).
    static int leftWidth(int width, double fraction);
    // The fraction after a drag that began at `startLeft` and moved `dx`;
    // never clamped, so dragging back past a limit takes as long.
    static double draggedFraction(int startLeft, int dx, int width);

    bool operator==(const ColumnPlan&) const = default;
};

}  // namespace tolvan::ui
