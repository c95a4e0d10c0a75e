#pragma once
// The window model's part of the sidebar: the folds of its lists, read and
// written per box and project in the preferences, and the one pending
// request that other parts of the window post to the sidebar. Owned by
// AppModel. GUI thread only.

#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "TolvanUI/models/sidebar/SidebarFolds.h"
#include "TolvanUI/models/sidebar/SidebarRequest.h"

namespace tolvan::ui {

class Prefs;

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

Q_SIGNALS:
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
};

}  // namespace tolvan::ui
