#pragma once
// The keymap's app commands and Close Card, run through the one command
// dispatcher on a window without floating panels, and the steps behind a
// few of them that the window's views also call. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

namespace tolvan::ui {

class CardLookup;
class CommandWindow;
class Reporter;
class SystemActions;

class AppCommands : public QObject {
    Q_OBJECT
public:
    // The window a command acts on; without `system` there is no clipboard
    // to copy a path to.
    using MakeWindow = std::function<std::unique_ptr<CommandWindow>(SystemActions* system)>;

    static constexpr const char* kNoConnectionText = "A SQL card runs on a connection. Add one first.";

    AppCommands(CardLookup& cards, Reporter& reporter, MakeWindow makeWindow, QObject* parent = nullptr);

    // False when the command is none of these or found nothing to act on.
    bool runCommand(const QString& commandId);
    // The same, with the desktop's clipboard for Copy Path.
    bool runCommand(const QString& commandId, SystemActions& system);
    // A query card with empty SQL on the current connection, last in the
    // stack; without a connection, says so and asks the workspace for one.
    void newSQLCard();
    // The active card's connection, else the selected one, else the
    // project's first (the openers' rule).
    std::optional<std::string> currentConnectionId() const;

Q_SIGNALS:
    // Wants the sidebar shown (opening a connection in the sidebar).
    void sidebarWanted();

private:
    bool runCommandWith(const QString& commandId, SystemActions* system);

    CardLookup& cards_;
    Reporter& reporter_;
    MakeWindow makeWindow_;
};

}  // namespace tolvan::ui
