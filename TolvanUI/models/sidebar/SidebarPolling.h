#pragma once
// Keeps what the sidebar shows in step with the box while the sidebar is
// there: loads the Git status of every repository's checkout in use when the
// repository list changes and runs the window's Git change feed; loads
// every folder root's compose status when the roots change and then, every
// 10 s while the program is the active application, the live stacks again;
// when the program becomes active, reloads every compose status and every
// folder listing. Each kind of work runs one step after the other; all of it
// reaches the box through the window model. GUI thread only.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/KeyedTask.h"

namespace tolvan::ui {

class AppModel;
class Clock;
class SidebarCompose;

class SidebarPolling : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kComposeInterval{10};

    // Starts the work at once; `active`: the program is the active application.
    SidebarPolling(AppModel& model, Clock& clock, bool active, QObject* parent = nullptr);
    ~SidebarPolling() override;

    // The repositories the Git work follows: the window's, in order, or none
    // while git is missing.
    static std::vector<std::string> watchedRepoIds(const AppModel& model);

    bool applicationActive() const { return active_; }
    // Becoming active reloads every compose status and every folder listing;
    // those loads finish even when the sidebar goes meanwhile.
    void setApplicationActive(bool active);

    // The runs started so far, for what follows the lists.
    int gitRuns() const { return gitRuns_; }
    int composeRuns() const { return composeRuns_; }

private:
    void followRepos();
    void followRoots(bool anew);
    void focusMoved();

    static QCoro::Task<> loadStatuses(QPointer<AppModel> model);
    static QCoro::Task<> pollCompose(QPointer<SidebarPolling> self, QPointer<AppModel> model, Clock* clock,
                                     CancelToken token);
    static QCoro::Task<> loadEveryCompose(QPointer<AppModel> model);
    static QCoro::Task<> refreshListings(QPointer<AppModel> model);

    QPointer<AppModel> model_;
    Clock& clock_;
    bool active_ = false;
    QPointer<SidebarCompose> composeSeen_;
    int gitRuns_ = 0;
    int composeRuns_ = 0;
    KeyedTask<std::vector<std::string>> status_;
    KeyedTask<std::vector<std::string>> changes_;
    KeyedTask<std::vector<std::string>> compose_;
};

}  // namespace tolvan::ui
