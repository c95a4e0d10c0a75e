#pragma once
// The project's saved workspaces as the sidebar's section lists them, and
// the row whose name is being edited. Implemented by the window's
// WorkspaceList; a QObject so that a holder follows its changes. GUI thread
// only.

#include <optional>
#include <vector>

#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"

namespace tolvan::ui {

class SavedWorkspaces : public QObject {
    Q_OBJECT
public:
    explicit SavedWorkspaces(QObject* parent = nullptr) : QObject(parent) {}

    // In the box's order.
    virtual const std::vector<InvestigationSummary>& investigations() const = 0;
    virtual const std::optional<Uuid>& naming() const = 0;
    // The sidebar opens a row's name field with an id and closes it with none.
    virtual void setNaming(const std::optional<Uuid>& id) = 0;

Q_SIGNALS:
    void investigationsChanged();
    void namingChanged();
};

}  // namespace tolvan::ui
