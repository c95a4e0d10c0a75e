#pragma once
// The entries of the add-card menu, built afresh each time the menu opens:
// three that add a card at once (SQL, note, shell) and three that open the
// command palette scoped to what the card will show (tables, branches,
// files). Key texts come from the keymap. Pure; any thread.

#include <optional>
#include <vector>

#include <QString>

#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {

struct AddCardEntry {
    CardKind kind = CardKind::Note;
    QString title;  // also the entry's identity in the menu
    QString symbol;
    QString help;
    AddCardAction action = AddCardAction::NewNote;
    bool operator==(const AddCardEntry&) const = default;
};

class AddCardEntries {
public:
    // `connectionName`: the name of the connection the window works on, if
    // the project has it. The first entry reads "SQL on <name>", else "SQL".
    static std::vector<AddCardEntry> cards(const std::optional<QString>& connectionName);
    // The palette seed of an entry that picks in the palette; none otherwise.
    static std::optional<QString> paletteSeed(AddCardAction action);
};

}  // namespace tolvan::ui
