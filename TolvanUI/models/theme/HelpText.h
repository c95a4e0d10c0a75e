#pragma once
// How a help text becomes a tool tip and the accessible name and hint of a
// control: "Flag: Mark this card as important (Ctrl+D)." names the control
// "Flag", hints "Mark this card as important, Ctrl+D". Pure functions; any
// thread.

#include <optional>

#include <QString>

namespace tolvan::ui {

class HelpText {
public:
    struct Split {
        QString sentence;
        std::optional<QString> shortcut;
        bool operator==(const Split&) const = default;
    };

    // Trims spaces and tabs (line breaks stay) and drops one final "." that
    // is not part of "..".
    static QString tidySentence(const QString& text);
    // A help text ending in a key in parentheses, "(Ctrl+K).", splits into
    // the sentence before it and the key. Parentheses that name no key stay
    // in the sentence.
    static Split splitShortcut(const QString& help);
    // True when a parenthesised text names a key: a modifier word followed by
    // "+" or "-" ("Ctrl+K", "Alt-click"), a lone Enter, or a key symbol.
    static bool namesKey(const QString& text);

    // The accessible name of an icon button: the sentence up to its first ":".
    static QString iconButtonLabel(const QString& help);
    // The accessible hint of an icon button: what follows the ":" and the key.
    static QString helpHint(const QString& help);

    // A bar button's tool tip: the help with the key in parentheses before
    // its full stop, or the title with the key; empty when there is neither.
    static QString barButtonToolTip(const QString& title, const std::optional<QString>& shortcut,
                                    const std::optional<QString>& help);
    // A bar button's accessible hint: the help and the key, as given, joined by ", ".
    static QString barButtonHint(const std::optional<QString>& help, const std::optional<QString>& shortcut);
};

}  // namespace tolvan::ui
