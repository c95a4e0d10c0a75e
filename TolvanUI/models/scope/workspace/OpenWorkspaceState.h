#pragma once
// The open workspace as the box is known to hold it, as the sidebar's saved
// workspaces and the deck's welcome read it: which saved workspace is the
// open one and its last saved state. Implemented by the window's
// WorkspaceSync; a QObject so that a holder follows its changes and can tell
// when it is gone. GUI thread only.

#include <optional>

#include <QObject>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

struct SavedState;

class OpenWorkspaceState : public QObject {
    Q_OBJECT
public:
    explicit OpenWorkspaceState(QObject* parent = nullptr) : QObject(parent) {}

    // The saved workspace open in the window; none while none is.
    virtual const std::optional<Uuid>& target() const = 0;
    virtual const SavedState& savedState() const = 0;

Q_SIGNALS:
    void workspaceStateChanged();  // target, title, revision, saved state, savedAt
};

}  // namespace tolvan::ui
