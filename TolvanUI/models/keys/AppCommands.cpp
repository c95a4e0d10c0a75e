/*
 * Routes a command id either to closing the workspace's card or, through a CommandWindow built for
 * that one call, to the dispatcher's table. Both public overloads end in the same private method
 * and differ only in whether a SystemActions pointer reaches the window factory. The SQL card step
 * does not go through the dispatcher: it works directly on the openers, the workspace and the
 * reporter.
 */
#include "TolvanUI/models/keys/AppCommands.h"

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/keys/CommandDispatcher.h"
#include "TolvanUI/models/keys/CommandWindow.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/shell/WindowCommands.h"

namespace tolvan::ui {

AppCommands::AppCommands(CardLookup& cards, Reporter& reporter, MakeWindow makeWindow, QObject* parent)
    : QObject(parent), cards_(cards), reporter_(reporter), makeWindow_(std::move(makeWindow)) {}

bool AppCommands::runCommand(const QString& commandId) { return runCommandWith(commandId, nullptr); }

bool AppCommands::runCommand(const QString& commandId, SystemActions& system) {
    return runCommandWith(commandId, &system);
}

bool AppCommands::runCommandWith(const QString& commandId, SystemActions* system) {
    // Close Card is a fixed key, no keymap command; cards that would lose
    // work ask first.
    if (commandId == QLatin1String(WindowCommands::kCloseCard)) {
        OpenCards& workspace = cards_.workspace();
        if (const auto card = workspace.commandCard()) workspace.closeCards({card->id()});
        // Counts as handled even when there was no card to close, so the caller does not take the
        // key for an unclaimed one.
        return true;
    }
    // The window lives only until this call returns, so nothing a command starts may hold on to
    // it.
    const std::unique_ptr<CommandWindow> window = makeWindow_(system);
    return CommandDispatcher::run(commandId, *window);
}

std::optional<std::string> AppCommands::currentConnectionId() const { return cards_.openers().currentConnectionID(); }

void AppCommands::newSQLCard() {
    const auto connection = currentConnectionId();
    if (!connection) {
        reporter_.setBanner(QString::fromLatin1(kNoConnectionText));
        cards_.workspace().setAsksForConnection(true);
        return;
    }
    cards_.openers().openQueryCard(*connection, std::string());
}

}  // namespace tolvan::ui
