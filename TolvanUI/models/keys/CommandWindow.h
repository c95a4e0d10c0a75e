#pragma once
// What the command dispatcher asks and tells one project window: the steps
// behind the keymap's app commands, and the questions a command asks first
// (is the palette open, which tabs the sidebar offers, where Git commands
// act and whether they may). The window's model implements it for real;
// tests give a fake. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/runtime/SidebarTab.h"
#include "TolvanUI/models/shell/CommandTargets.h"

namespace tolvan::ui {

enum class CardKind;

class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    virtual void newSQLCard() = 0;
    // Adds a card of a kind whose registration adds it (CardKindModel::add).
    virtual void addCard(CardKind kind) = 0;
    virtual void newShellCard() = 0;
    virtual void reopenClosedCard() = 0;    // starts; the answer does not wait
    virtual void toggleFlag() = 0;          // the active card's, when there is one
    virtual bool copyActiveCardPath() = 0;  // false: the active card shows no file
    virtual void toggleFocusMode() = 0;
    virtual void toggleSplit() = 0;
    virtual void toggleRail() = 0;
    virtual void stepCard(int by) = 0;
    virtual void newWorkspace() = 0;  // starts

    virtual bool paletteOpen() const = 0;
    virtual void closePalette() = 0;
    virtual void openPalette(const QString& seed) = 0;  // an open palette takes the new seed
    virtual bool findOpen() const = 0;
    virtual void closeFind() = 0;
    virtual void openFind() = 0;
    virtual void openCardSwitcher(int step) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void goToDefinition() = 0;

    virtual std::vector<SidebarTab> offeredTabs() const = 0;
    virtual void setSidebarTab(SidebarTab tab) = 0;
    // Says a short notice in the window's banner: why a command did nothing.
    virtual void tell(const QString& notice) = 0;

    virtual bool gitWritesAllowed() const = 0;
    virtual std::optional<CheckoutRef> gitTarget() const = 0;
    // Starts the step of a Git action's row on `checkout`.
    virtual void runGitAction(const GitActionRow& row, const std::string& checkout) = 0;

    virtual void openShortcuts() = 0;
};

}  // namespace tolvan::ui
