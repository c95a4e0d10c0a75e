#pragma once
// The window's sidebar as its sections, tabs, picker and polling and the
// other parts of the window reach it: the folds of its lists, the one
// pending request posted to it, the window's compose stacks, and the
// refreshes its background work runs. Implemented by the window's
// SidebarState; a QObject so that a holder follows its changes and can tell
// when it is gone. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/sidebar/SidebarFolds.h"
#include "TolvanUI/models/scope/sidebar/SidebarRequest.h"

namespace tolvan::ui {

class SidebarCompose;

class SidebarControls : public QObject {
    Q_OBJECT
public:
    // Reads every folder listing the window holds again; none: nothing to read.
    using RefreshListings = std::function<QCoro::Task<>()>;
    // Reloads a stale card that just got the focus; none: no card goes stale.
    using RefreshFocusedCard = std::function<void(const std::optional<Uuid>&)>;

    explicit SidebarControls(QObject* parent = nullptr) : QObject(parent) {}

    virtual const SidebarFolds& folds() const = 0;
    // Records the fold and writes every fold of the project at once.
    virtual void setFold(const std::string& id, bool open, SidebarFolds::List list) = 0;

    virtual const std::optional<SidebarRequest>& sidebarRequest() const = 0;
    // An equal value notifies nobody, so a request still pending acts once.
    virtual void setSidebarRequest(const std::optional<SidebarRequest>& request) = 0;
    // Shows the sidebar, then posts the request unless it is pending already.
    virtual void post(const SidebarRequest& request) = 0;

    // The window's compose stacks; none while no area gives them.
    virtual SidebarCompose* compose() const = 0;
    virtual const RefreshListings& refreshListings() const = 0;
    virtual const RefreshFocusedCard& refreshFocusedCard() const = 0;

Q_SIGNALS:
    void composeChanged();  // another compose area, or its stacks changed
    void foldsChanged();
    void sidebarRequestChanged();
    // The sidebar should be shown (a request is on its way to it).
    void showWanted();
};

}  // namespace tolvan::ui
