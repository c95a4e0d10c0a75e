#pragma once
// An AppState the test switches. GUI thread only.

#include "TolvanUI/models/runtime/AppState.h"

namespace tolvan::ui::testing {

class FakeAppState final : public AppState {
    Q_OBJECT
public:
    explicit FakeAppState(bool active = true, QObject* parent = nullptr) : AppState(parent), active_(active) {}
    bool isActive() const override { return active_; }
    // Announces the change as the desktop would: activated() only on a change to active.
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        if (active) Q_EMIT activated();
        else Q_EMIT deactivated();
    }

private:
    bool active_;
};

}  // namespace tolvan::ui::testing
