#pragma once
// How the compose area reaches shell cards, which their own area builds: a
// new card for a folder root with a command (placed after the focused card
// and focused, its command not run), keeping its command field off the
// keyboard, running its command, and pointing a card at a compose service.
// A card that is not a shell card is none of these calls' business: `open`
// answers none for it. GUI thread only.

#include <memory>
#include <string>

namespace tolvan::ui {

class WorkspaceCard;

class ComposeShellCards {
public:
    virtual ~ComposeShellCards() = default;

    // The new shell card, or none when no shell card could be opened.
    virtual std::shared_ptr<WorkspaceCard> open(const std::string& rootId, const std::string& command) = 0;
    // The card's command field will not take the keyboard when the card
    // shows; false when the card is not a shell card. Called before the card
    // is focused, since focusing it shows it.
    virtual bool leaveKeyboard(WorkspaceCard& card) = 0;
    // Starts the card's command.
    virtual void run(WorkspaceCard& card) = 0;
    // The command typed next runs inside `service`, as typed on this device.
    virtual void setComposeService(WorkspaceCard& card, const std::string& service) = 0;
};

}  // namespace tolvan::ui
