#pragma once
// The window model's part of the sidebar: the folds of its lists, read and
// written per box and project in the preferences, the one pending request
// that other parts of the window post to the sidebar, and what the
// sidebar's background work reaches of the window's other areas (compose
// stacks, folder listings, the focused card), each given by the area that
// owns it. Owned by the window model. GUI thread only.

#include <optional>
#include <string>

#include <QPointer>
#include <QString>

#include "TolvanUI/models/scope/sidebar/SidebarControls.h"

namespace tolvan::ui {

class Prefs;
class SidebarCompose;

class SidebarState final : public SidebarControls {
    Q_OBJECT
public:
    SidebarState(Prefs& prefs, QString box, const std::optional<std::string>& project, QObject* parent = nullptr);

    const SidebarFolds& folds() const override { return folds_; }
    void setFold(const std::string& id, bool open, SidebarFolds::List list) override;
    // Replaces the folds with those stored for `project`; an entry that does
    // not read as a dictionary of text lists gives none.
    void restoreFolds(const std::optional<std::string>& project);

    const std::optional<SidebarRequest>& sidebarRequest() const override { return request_; }
    void setSidebarRequest(const std::optional<SidebarRequest>& request) override;
    void post(const SidebarRequest& request) override;

    SidebarCompose* compose() const override;
    void setCompose(SidebarCompose* compose);
    const RefreshListings& refreshListings() const override { return refreshListings_; }
    void setRefreshListings(RefreshListings refresh) { refreshListings_ = std::move(refresh); }
    const RefreshFocusedCard& refreshFocusedCard() const override { return refreshFocusedCard_; }
    void setRefreshFocusedCard(RefreshFocusedCard refresh) { refreshFocusedCard_ = std::move(refresh); }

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
