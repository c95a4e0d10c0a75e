#pragma once
// What this version of the program has built of the panels and cards that
// its menus, buttons and keys name. A command whose panel or card is not
// built shows disabled, with a tool tip saying so, and its key does nothing,
// so nothing opens an empty layer. When a panel or card lands, its row in
// the table turns on and every entry point follows. Pure; any thread.

#include <optional>
#include <span>

#include <QString>

namespace tolvan::ui {

enum class Feature {
    CommandPalette,
    CardSwitcher,
    FindInFiles,
    SqlCard,
    TableCard,
    DiffCard,
    FileCard,
    NoteCard,
    ShellCard,
    // The query card's own view. Until it is built, SQL cards open and come
    // back as stored cards, which show their SQL, and the query card's model
    // stays unused.
    QueryCardView,
    LogCard,
    // The diff card's own view. Until it is built, diff cards open and come
    // back as stored cards, which show their range, and the diff card's
    // model stays unused.
    DiffCardView,
};

class BuiltFeatures {
public:
    static bool isBuilt(Feature feature);
    // "The command palette is not in this version of Tolvanbox yet."; empty
    // for a built feature.
    static QString notBuiltText(Feature feature);
    // The first of `needed` that is not built, if any.
    static std::optional<Feature> firstMissing(std::span<const Feature> needed);
    // The feature a keymap command opens, none for other commands.
    static std::optional<Feature> featureOfCommand(const QString& commandId);
};

}  // namespace tolvan::ui
