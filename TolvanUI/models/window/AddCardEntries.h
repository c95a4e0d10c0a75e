#pragma once
// The entries of the add-card menu, built afresh each time the menu opens
// from the kinds' registrations: an entry either runs its kind's command,
// which adds the card at once (SQL, note, shell), or opens the command palette
// seeded to pick what the card will show (tables, branches, files). Key texts
// come from the keymap. Pure; any thread.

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
    bool operator==(const AddCardEntry&) const = default;
};

class AddCardEntries {
public:
    // `connectionName`: the name of the connection the window works on, if
    // the project has it. The first entry reads "SQL on <name>", else "SQL".
    static std::vector<AddCardEntry> cards(const std::optional<QString>& connectionName);
    // The palette seed of a kind's entry that picks in the palette; none
    // otherwise.
    static std::optional<QString> paletteSeed(CardKind kind);
    // The command a kind's entry runs to add its card at once; none when the
    // entry picks in the palette or the menu does not offer the kind.
    static std::optional<QString> command(CardKind kind);
};

}  // namespace tolvan::ui
