#pragma once
// The window's change feed: the watched repositories (none while git is
// missing), the long poll that follows the box's changes of them, and what
// a change does: the open file cards read their files again, then the Git
// state the window holds of the repositories and the Git cards on screen;
// cards off screen wait until they are focused. Part of the window's
// GitState and reached through it. GUI thread only; coroutines check the
// object, then the token, after every await.

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

class CardLookup;
class GitState;
class ProjectList;

class GitChangeFeed : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kChangesWait{20000};
    static constexpr Clock::Duration kChangesRetry = std::chrono::seconds(5);

    GitChangeFeed(GitState& git, ClientCalls calls, Clock& clock, ProjectList& projects, CardLookup& cards);
    ~GitChangeFeed() override;
    GitChangeFeed(const GitChangeFeed&) = delete;
    GitChangeFeed& operator=(const GitChangeFeed&) = delete;

    std::vector<std::string> gitRepoIDs() const;
    QCoro::Task<> watchGitChanges(CancelToken token);
    QCoro::Task<> applyGitChanges(std::set<std::string> repoIds);
    // The Git cards of the repositories after a change of them: those on
    // screen load again, the others when they are next focused. `skip`:
    // cards the caller reloads itself.
    QCoro::Task<> refreshGitCards(std::set<std::string> repoIds, std::set<Uuid> skip = {});
    // Reads again the statuses, worktree lists, refs, stashes and remotes the
    // window holds of the repositories.
    QCoro::Task<> reloadGitState(std::set<std::string> repoIds);
    // The focused card changed: a card that missed a change loads now.
    void refreshStaleCard(const std::optional<Uuid>& cardId);
    const std::set<Uuid>& staleCards() const { return staleCards_; }
    // Reads the open file cards of changed repositories again; the feed
    // calls it before the Git reloads. Installed by the window.
    using FileCardRefresh = std::function<QCoro::Task<>(std::set<std::string> repoIds)>;
    void setFileCardRefresh(FileCardRefresh refresh) { refreshFileCards_ = std::move(refresh); }

private:
    GitState& git_;
    ClientCalls calls_;
    Clock& clock_;
    ProjectList& projects_;
    CardLookup& cards_;
    FileCardRefresh refreshFileCards_;
    std::set<Uuid> staleCards_;
};

}  // namespace tolvan::ui
