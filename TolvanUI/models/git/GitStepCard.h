#pragma once
// A changes card as the Git steps see it: whether it was ever loaded, taking
// a checkout's fresh status in place, and loading itself again. The card's
// checkout and range are read from its body. GUI thread only.

#include <QCoroTask>

namespace tolvan {
struct GitStatus;
}

namespace tolvan::ui {

class GitStepCard {
public:
    virtual ~GitStepCard() = default;
    // Set once the card has started its first load; a card never shown is
    // never reloaded behind its back.
    virtual bool wasLoaded() const = 0;
    virtual void takeStatus(const GitStatus& status) = 0;
    // Loads the card's status and changed files again.
    virtual QCoro::Task<> load() = 0;
};

}  // namespace tolvan::ui
