// Window-model steps behind the window's commands: the dispatcher that menus
// and keys reach, Copy Path, a new SQL card and the keyboard shortcuts sheet.
#include "TolvanUI/models/app/AppModel.h"

#include <algorithm>

#include <QThread>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/app/CardOpeners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/git/GitStepRunner.h"
#include "TolvanUI/models/git/GitSteps.h"
#include "TolvanUI/models/shell/CommandTargets.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

bool AppModel::runCommand(const QString& commandId) {
    using C = WindowCommands;
    const auto is = [&commandId](const char* id) { return commandId == QLatin1String(id); };
    Workspace& workspace = *workspace_;
    if (is(C::kNewSQLCard)) {
        newSQLCard();
    } else if (is(C::kNewNote)) {
        openers_->openNoteCard(std::string());
    } else if (is(C::kNewShell)) {
        shellCards_->openShellCard(std::nullopt, std::string());
    } else if (is(C::kCloseCard)) {
        // Cards that would lose work ask first.
        if (const auto card = workspace.activeCard()) workspace.closeCards({card->id()});
    } else if (is(C::kReopenCard)) {
        auto reopening = reopenClosedCard();
    } else if (is(C::kNextCard)) {
        workspace.step(1);
    } else if (is(C::kPreviousCard)) {
        workspace.step(-1);
    } else if (is(C::kFocusStack)) {
        workspace.setFocusMode(!workspace.focusMode());
    } else if (is(C::kSplit)) {
        workspace.toggleSplit();
    } else if (is(C::kFlag)) {
        if (const auto card = workspace.activeCard()) card->setFlagged(!card->flagged());
    } else if (is(C::kRail)) {
        setRailHidden(!railHidden_);
    } else if (is(C::kBack)) {
        workspace.goBack();
    } else if (is(C::kForward)) {
        workspace.goForward();
    } else if (const auto tab = SidebarTabs::ofCommand(commandId)) {
        // The Stack tab only while the project has stacks to show.
        const auto offered = SidebarTabs::offered(*this);
        if (std::find(offered.begin(), offered.end(), *tab) != offered.end()) setSidebarTab(*tab);
    } else if (is(C::kShortcuts)) {
        setShortcutsOpen(true);
    } else if (is(C::kFindInFiles)) {
        find_->requestOpen();
    } else if (is(C::kChanges)) {
        return openTargetChanges();
    } else {
        return false;
    }
    return true;
}

bool AppModel::openTargetChanges() {
    // Another device's box takes Git writes only where the project allows them.
    if (!allowsGitWrites()) return false;
    const auto target = CommandTargets::gitTarget(*this);
    if (!target) return false;
    gitSteps_->runner().openChanges(target->id);
    return true;
}

bool AppModel::runCommand(const QString& commandId, SystemActions& system) {
    if (commandId == QLatin1String(WindowCommands::kCopyPath)) return CopyPath::copyActiveCardPath(*this, system);
    return runCommand(commandId);
}

std::optional<std::string> AppModel::currentConnectionId() const { return openers_->currentConnectionID(); }

void AppModel::newSQLCard() {
    const auto connection = currentConnectionId();
    if (!connection) {
        setBanner(QString::fromLatin1(kNoConnectionText));
        workspace_->setAsksForConnection(true);
        return;
    }
    openers_->openQueryCard(*connection, std::string());
}

void AppModel::setShortcutsOpen(bool open) {
    setIfChanged(this, shortcutsOpen_, open, &AppModel::shortcutsOpenChanged);
}

}  // namespace tolvan::ui
