#pragma once
// Keeps what the sidebar shows in step with the box while the sidebar is
// there: loads the Git status of every repository's checkout in use when the
// repository list changes and runs the window's Git change feed; loads
// every folder root's compose status when the roots change and then, every
// 10 s while the program is the active application, the live stacks again;
// when the program becomes active, reloads every compose status and every
// folder listing. Each kind of work runs one step after the other; all of it
// reaches the box through the window's Git state and sidebar state. GUI
// thread only.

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

class Clock;
class GitReads;
class OpenCards;
class ProjectScope;
class SidebarCompose;
class SidebarControls;

class SidebarPolling : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kComposeInterval{10};

    // The window's areas the work follows and goes through.
    struct Areas {
        const ProjectScope& scope;
        GitReads& git;
        SidebarControls& sidebar;
        OpenCards& workspace;
    };

    // Starts the work at once; `active`: the program is the active application.
    SidebarPolling(Areas areas, Clock& clock, bool active, QObject* parent = nullptr);
    ~SidebarPolling() override;

    // The repositories the Git work follows: the window's, in order, or none
    // while git is missing.
    static std::vector<std::string> watchedRepoIds(const GitReads& git);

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

    // The window's project list outlives its Git state and sidebar state, so
    // the loads reach it only while those are there.
    static QCoro::Task<> loadStatuses(QPointer<GitReads> git, const ProjectScope* scope);
    static QCoro::Task<> pollCompose(QPointer<SidebarPolling> self, QPointer<SidebarControls> sidebar,
                                     const ProjectScope* scope, Clock* clock, CancelToken token);
    static QCoro::Task<> loadEveryCompose(QPointer<SidebarControls> sidebar, const ProjectScope* scope);
    static QCoro::Task<> refreshListings(QPointer<SidebarControls> sidebar);

    Areas areas_;
    QPointer<GitReads> live_;  // gone with the window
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
