#pragma once
// The window model's part of the sidebar: the folds of its lists, read and
// written per box and project in the preferences, the one pending request
// that other parts of the window post to the sidebar, and what the
// sidebar's background work reaches of the window's other areas (compose
// stacks, folder listings, the focused card), each given by the area that
// owns it. Owned by the window model. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/sidebar/SidebarFolds.h"
#include "TolvanUI/models/sidebar/SidebarRequest.h"

namespace tolvan::ui {

class Prefs;
class SidebarCompose;

class SidebarState : public QObject {
    Q_OBJECT
public:
    SidebarState(Prefs& prefs, QString box, const std::optional<std::string>& project, QObject* parent = nullptr);

    const SidebarFolds& folds() const { return folds_; }
    // Records the fold and writes every fold of the project at once.
    void setFold(const std::string& id, bool open, SidebarFolds::List list);
    // Replaces the folds with those stored for `project`; an entry that does
    // not read as a dictionary of text lists gives none.
    void restoreFolds(const std::optional<std::string>& project);

    const std::optional<SidebarRequest>& sidebarRequest() const { return request_; }
    // An equal value notifies nobody, so a request still pending acts once.
    void setSidebarRequest(const std::optional<SidebarRequest>& request);
    // Shows the sidebar, then posts the request unless it is pending already.
    void post(const SidebarRequest& request);

    // The window's compose stacks; none while no area gives them.
    SidebarCompose* compose() const;
    void setCompose(SidebarCompose* compose);
    // Reads every folder listing the window holds again; none: nothing to read.
    using RefreshListings = std::function<QCoro::Task<>()>;
    const RefreshListings& refreshListings() const { return refreshListings_; }
    void setRefreshListings(RefreshListings refresh) { refreshListings_ = std::move(refresh); }
    // Reloads a stale card that just got the focus; none: no card goes stale.
    using RefreshFocusedCard = std::function<void(const std::optional<Uuid>&)>;
    const RefreshFocusedCard& refreshFocusedCard() const { return refreshFocusedCard_; }
    void setRefreshFocusedCard(RefreshFocusedCard refresh) { refreshFocusedCard_ = std::move(refresh); }

Q_SIGNALS:
    void composeChanged();  // another compose area, or its stacks changed
    void foldsChanged();
    void sidebarRequestChanged();
    // The sidebar should be shown (a request is on its way to it).
    void showWanted();

private:
    void setFolds(SidebarFolds folds);

    Prefs& prefs_;
    QString box_;
    QString key_;
    SidebarFolds folds_;
    std::optional<SidebarRequest> request_;
    QPointer<SidebarCompose> compose_;
    RefreshListings refreshListings_;
    RefreshFocusedCard refreshFocusedCard_;
};

}  // namespace tolvan::ui
