#pragma once
// Whether the window's box can run git and what the window says about it,
// and the background fetch of the checkouts the user synchronised by hand,
// which runs only where the box lets git fetch quietly. Part of the
// window's GitState and reached through it. GUI thread only; coroutines
// check the object, then the token, after every await.

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitReads.h"

namespace tolvan::ui {

class GitState;
class GitStepRunner;
class ProjectList;
class Reporter;
class SystemActions;

class GitAvailability : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kBackgroundFetchInterval = std::chrono::seconds(600);
    static constexpr const char* kFetchingText = "Fetching\u2026";
    static constexpr const char* kFilterProblemSuffix = ". Git reads of repos with filters of their own are refused.";
    static constexpr const char* kGitFoundText = "Git is here. Repositories, changes and history are on.";
    static constexpr const char* kInstallCommand = "sudo apt install git";

    GitAvailability(GitState& git, ClientCalls calls, Clock& clock, ProjectList& projects, Reporter& reporter);
    ~GitAvailability() override;
    GitAvailability(const GitAvailability&) = delete;
    GitAvailability& operator=(const GitAvailability&) = delete;

    // The Git environment: none until the box answered.
    const std::optional<GitEnvironment>& environment() const { return environment_; }
    bool gitMissing() const { return environment_ && environment_->isMissing(); }
    void setEnvironment(const GitEnvironment& environment);
    // Reads it once per window; later calls return at once.
    QCoro::Task<> loadGitEnvironment();
    // The read, then the banner of a git with a filter problem.
    QCoro::Task<> checkGitEnvironment();
    // Asks the box to look for git again and says what it found.
    QCoro::Task<> checkGitAgain();
    // A Git call said "git_missing".
    void markGitMissing();
    // Shown while git is missing.
    std::optional<GitMissingAdvice> missingAdvice() const;
    void copyInstallCommand(SystemActions& system) const;

    // The background fetch of the checkouts fetched, pulled or pushed by hand.
    const std::set<std::string>& syncedByHand() const { return syncedByHand_; }
    void noteSyncedByHand(const std::string& checkout);
    void startBackgroundFetch();
    void stopBackgroundFetch();
    bool backgroundFetchRunning() const { return backgroundFetch_.isValid() && !backgroundFetch_.isDone(); }
    // The runner whose busy marks the background fetch sets; the window's Git
    // steps install theirs.
    void setStepRunner(GitStepRunner& runner);

Q_SIGNALS:
    void environmentChanged();

private:
    static QCoro::Task<> backgroundFetchLoop(QPointer<GitAvailability> self, CancelToken token);
    static QCoro::Task<> fetchInBackground(QPointer<GitAvailability> self, CancelToken token);

    GitState& git_;
    ClientCalls calls_;
    Clock& clock_;
    ProjectList& projects_;
    Reporter& reporter_;
    QPointer<GitStepRunner> runner_;
    std::optional<GitEnvironment> environment_;
    std::set<std::string> syncedByHand_;
    TaskHandle<> backgroundFetch_;
};

}  // namespace tolvan::ui
