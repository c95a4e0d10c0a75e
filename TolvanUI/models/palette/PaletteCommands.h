#pragma once
// The keymap commands that open the command palette and the query each one
// seeds it with: "go.search" none, the others their group's prefix. Pure;
// any thread.

#include <optional>

#include <QString>

namespace tolvan {
struct KeyChord;
}

namespace tolvan::ui {

struct PaletteCommands {
    static std::optional<QString> seedOf(const QString& commandId);
    // The palette command a chord of the program's keymap stands for.
    static std::optional<QString> commandFor(const KeyChord& chord);
};

}  // namespace tolvan::ui
