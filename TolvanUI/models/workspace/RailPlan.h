#pragma once
// The card rail's rows and each row's menu: one row per open card in stack
// order, numbered, with the active, split, flag and origin marks, and what a
// click or an Alt+click on a row does. Rows whose titles read the same (two
// logs of master in two repositories) also name what each card works on, as
// its header's detail chip does, so they can be told apart. GUI thread (it
// reads the workspace).

#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class DeckWorkspace;
struct CardChipLookups;

struct RailRow {
    Uuid id;
    int number = 0;
    CardKind kind = CardKind::Note;
    QString title;
    // What the card works on, shown after the title only when another row
    // has the same title and works on something else; empty otherwise.
    QString qualifier;
    bool selected = false;
    bool split = false;
    bool flagged = false;
    bool indented = false;  // opened from another card
    QString toolTip;
    QString splitToolTip;  // the split mark's own, over the mark; empty without it
    QString symbol;        // the card's symbol name, a file card's by its file
    bool operator==(const RailRow&) const = default;
};

struct RailMenuItem {
    enum class Action { CloseSplit, OpenInSplit, ToggleFlag, Close, Reopen, Separator };
    Action action = Action::Separator;
    QString title;
    bool enabled = true;
    bool operator==(const RailMenuItem&) const = default;
};

namespace RailPlan {

// Without lookups no row is qualified.
std::vector<RailRow> rows(const DeckWorkspace& workspace, const CardChipLookups* lookups = nullptr);
std::vector<RailMenuItem> menu(const DeckWorkspace& workspace, const Uuid& id);
// A click on a row; `alternate` is Alt held (Alt+click puts the card in the split column).
void click(DeckWorkspace& workspace, const Uuid& id, bool alternate);
// Runs a menu item other than Reopen (the window model reopens).
void run(DeckWorkspace& workspace, const Uuid& id, RailMenuItem::Action action);

}  // namespace RailPlan
}  // namespace tolvan::ui
