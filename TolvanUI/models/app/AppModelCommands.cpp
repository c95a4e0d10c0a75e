// Window-model steps behind the window's commands: the dispatcher that menus
// and keys reach, Copy Path, a new SQL card and the keyboard shortcuts sheet.
#include "TolvanUI/models/app/AppModel.h"

#include <algorithm>

#include <QThread>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/app/ModelCommandWindow.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/keys/CommandDispatcher.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

bool AppModel::runCommand(const QString& commandId) { return runCommandWith(commandId, nullptr); }

bool AppModel::runCommand(const QString& commandId, SystemActions& system) {
    return runCommandWith(commandId, &system);
}

bool AppModel::runCommandWith(const QString& commandId, SystemActions* system) {
    // Close Card is a fixed key, no keymap command; cards that would lose
    // work ask first.
    if (commandId == QLatin1String(WindowCommands::kCloseCard)) {
        if (const auto card = workspace_->commandCard()) workspace_->closeCards({card->id()});
        return true;
    }
    ModelCommandWindow window(*this, nullptr, system);
    return CommandDispatcher::run(commandId, window);
}

std::optional<std::string> AppModel::currentConnectionId() const { return openers_->currentConnectionID(); }

void AppModel::newSQLCard() {
    const auto connection = currentConnectionId();
    if (!connection) {
        banners_->setBanner(QString::fromLatin1(kNoConnectionText));
        workspace_->setAsksForConnection(true);
        return;
    }
    openers_->openQueryCard(*connection, std::string());
}

}  // namespace tolvan::ui
