#pragma once
// A Git question as data: its title, its message in runs (a run in
// monospace holds text from the repository, shown exactly as given) and its
// buttons in order, each with the id the view hands back. Cancel only
// closes. For a question whose answer cannot be undone, or that lets a
// repository run its own commands, Cancel is the default and the Escape
// button, so that Return or a stray key never says yes. Plain value.

#include <vector>

#include <QString>
#include <QStringList>

namespace tolvan::ui {

struct GitAlert {
    static constexpr const char* kCancel = "cancel";

    enum class Role { Plain, Destructive, Cancel };
    struct Button {
        QString id;
        QString text;
        Role role = Role::Plain;
        bool operator==(const Button&) const = default;
    };
    struct Run {
        QString text;
        bool monospace = false;
        bool operator==(const Run&) const = default;
    };

    QString title;
    std::vector<Run> message;
    std::vector<Button> buttons;
    bool cancelIsDefault = false;

    // The message as one plain text.
    QString messageText() const {
        QString out;
        for (const Run& run : message) out += run.text;
        return out;
    }
    QStringList buttonTexts() const {
        QStringList out;
        for (const Button& button : buttons) out << button.text;
        return out;
    }
    bool operator==(const GitAlert&) const = default;
};

}  // namespace tolvan::ui
