#pragma once
// What the window's click, focus and Escape tracking needs of its
// workspace: the active card, the focused one and the ways to move it. The workspace
// implements it; view tests use a recording one. GUI thread only.

#include <optional>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class ActiveCardHost {
public:
    virtual ~ActiveCardHost() = default;
    virtual std::optional<Uuid> activeId() const = 0;
    // A click inside a card: it becomes focused and active where it stands.
    virtual void activateInPlace(const Uuid& id) = 0;
    // The key focus moved into a card.
    virtual void setActive(const Uuid& id) = 0;
    // A click outside every card, or Escape.
    virtual void clearActive() = 0;
    // The card the keys were in before Escape took them: the focused one.
    virtual std::optional<Uuid> focusedId() const { return std::nullopt; }
};

}  // namespace tolvan::ui
