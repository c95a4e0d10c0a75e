/*
 * Carries out a window's commands by passing each to the part of the window model that owns it.
 * Nothing is remembered between calls: toggles read the present value and set its opposite.
 * Panels, clipboard and the definition jump are optional, and a command whose part is absent does
 * nothing or answers false.
 */
#include "TolvanUI/models/app/ModelCommandWindow.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

ModelCommandWindow::ModelCommandWindow(AppModel& model, WindowPanels* panels, SystemActions* system,
                                       std::function<void()> goToDefinition)
    : model_(model), panels_(panels), system_(system), goToDefinition_(std::move(goToDefinition)) {}

void ModelCommandWindow::newSQLCard() { model_.commands().newSQLCard(); }

void ModelCommandWindow::addCard(CardKind kind) {
    // A kind without an add function cannot be made by this command, and the call then does
    // nothing.
    if (const auto add = cardKindModelOf(kind).add)
        add({model_.openers(), model_.cardLookup(), model_.connectionSchemas()});
}

void ModelCommandWindow::newShellCard() { model_.shellCards().openShellCard(std::nullopt, std::string()); }

// The result is held until the end of the call and not waited for, so the command returns before
// the card need be back.
void ModelCommandWindow::reopenClosedCard() { auto reopening = model_.cardFactory().reopenClosedCard(); }

void ModelCommandWindow::toggleFlag() {
    // The workspace decides which card a command means; with no such card nothing is flagged.
    if (const auto card = model_.workspace().commandCard()) card->setFlagged(!card->flagged());
}

bool ModelCommandWindow::copyActiveCardPath() {
    // Without a clipboard the test stops here and answers false, so system_ is not dereferenced
    // when null.
    return system_ &&
           CopyPath::copyActiveCardPath({model_.prefs(), model_.scope(), model_.git()}, model_.workspace(), *system_);
}

void ModelCommandWindow::toggleFocusMode() { model_.workspace().setFocusMode(!model_.workspace().focusMode()); }

void ModelCommandWindow::toggleSplit() { model_.workspace().toggleSplit(); }

void ModelCommandWindow::toggleRail() { model_.preferences().setRailHidden(!model_.preferences().railHidden()); }

void ModelCommandWindow::stepCard(int by) { model_.workspace().step(by); }

void ModelCommandWindow::newWorkspace() { auto starting = model_.switching().newWorkspace(); }

// Without panels the palette reads as shut, which agrees with closePalette() and openPalette()
// doing nothing then.
bool ModelCommandWindow::paletteOpen() const { return panels_ && panels_->paletteOpen(); }

void ModelCommandWindow::closePalette() {
    if (panels_) panels_->setPaletteOpen(false);
}

// The seed is passed on to the panels as it is, an empty one included.
void ModelCommandWindow::openPalette(const QString& seed) {
    if (panels_) panels_->openPalette(seed);
}

bool ModelCommandWindow::findOpen() const { return panels_ && panels_->findOpen(); }

void ModelCommandWindow::closeFind() {
    if (panels_) panels_->setFindOpen(false);
}

// Opening goes through the model's find and not through the panels, unlike findOpen() and
// closeFind(), so the request is made even when the window has no panels.
void ModelCommandWindow::openFind() { model_.find().requestOpen(); }

// The same call opens the switcher and moves within it; the step is passed on unchanged.
void ModelCommandWindow::openCardSwitcher(int step) { model_.cardSwitcher().step(step); }

void ModelCommandWindow::goBack() { model_.workspace().places().goBack(); }

void ModelCommandWindow::goForward() { model_.workspace().places().goForward(); }

void ModelCommandWindow::goToDefinition() {
    // Calling an empty std::function throws, so the test is needed when the window handed in no
    // jump.
    if (goToDefinition_) goToDefinition_();
}

std::vector<SidebarTab> ModelCommandWindow::offeredTabs() const {
    // Worked out afresh on each call from the sidebar, scope, Git state and preferences.
    return SidebarTabs::offered({model_.sidebar(), model_.scope(), model_.git(), model_.preferences()});
}

void ModelCommandWindow::setSidebarTab(SidebarTab tab) { model_.preferences().setSidebarTab(tab); }

void ModelCommandWindow::tell(const QString& notice) { model_.reporter().setBanner(notice); }

bool ModelCommandWindow::gitWritesAllowed() const { return model_.allowsGitWrites(); }

std::optional<CheckoutRef> ModelCommandWindow::gitTarget() const {
    // The target comes from the scope, Git state and workspace together, and is nullopt when there
    // is no checkout to act on.
    return CommandTargets::gitTarget({model_.scope(), model_.git(), model_.workspace()});
}

void ModelCommandWindow::runGitAction(const GitActionRow& row, const std::string& checkout) {
    // The row brings its own action, which runs on the window's Git steps; its outcome is not
    // waited for or returned here.
    auto running = row.run(model_.gitSteps(), checkout);
}

void ModelCommandWindow::openShortcuts() { model_.preferences().setShortcutsOpen(true); }

}  // namespace tolvan::ui
