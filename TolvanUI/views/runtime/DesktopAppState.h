#pragma once
// AppState over the application's own state: active while one of its
// windows has the focus. GUI thread only.

#include "TolvanUI/models/runtime/AppState.h"

namespace tolvan::ui {

class DesktopAppState final : public AppState {
    Q_OBJECT
public:
    explicit DesktopAppState(QObject* parent = nullptr);
    bool isActive() const override { return active_; }

private:
    void update(Qt::ApplicationState state);
    bool active_ = false;
};

}  // namespace tolvan::ui
