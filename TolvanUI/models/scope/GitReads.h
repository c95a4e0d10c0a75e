#pragma once
// What a view reads of a window's Git state: the refs and worktrees of each
// repository, the status, stashes and remote information of each checkout,
// the checkout the window works in per repository, the loads that keep them
// current (each a no-op while a fresh answer is held) and the state's own
// parts (the Git environment, the change feed, the Git card openers). The
// window's Git state implements it; a view's test can hand a small fake.
// The change signals tell holders a kind of data changed. GUI thread only.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct GitRepo;
}  // namespace tolvan

namespace tolvan::ui {

class GitAvailability;
class GitCardLinks;
class GitChangeFeed;
class GitLoads;
class RefTable;

class GitReads : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kWorktreesAge = std::chrono::seconds(5);

    explicit GitReads(QObject* parent = nullptr) : QObject(parent) {}

    virtual GitLoads& loads() const = 0;
    virtual GitAvailability& availability() const = 0;
    virtual GitChangeFeed& feed() const = 0;
    virtual GitCardLinks& links() const = 0;

    // A checkout id is a repository id (its main worktree) or the repository
    // id, "--" and a worktree's name. The window's repository of a checkout;
    // none when the box lists none.
    virtual std::optional<GitRepo> repo(const std::string& checkout) const = 0;
    // Repository id to the checkout the window works in.
    virtual const std::map<std::string, std::string>& activeWorktree() const = 0;
    virtual std::string activeCheckout(const std::string& repoId) const = 0;
    // Makes the worktree the checkout in use of its repository, remembered
    // on this computer per box and project; `announce` says so in the banner.
    virtual void activateWorktree(const GitWorktree& worktree, bool announce) = 0;

    // Worktrees per repository, as the box last listed them.
    virtual const std::map<std::string, std::vector<GitWorktree>>& worktrees() const = 0;
    virtual std::optional<GitWorktree> worktree(const std::string& checkout) const = 0;
    // A loaded worktree as a file root: its checkout id, name and folder.
    virtual std::optional<FileRoot> worktreeRoot(const std::string& checkout) const = 0;
    // A repository's loaded worktrees in the box's order; none until loaded.
    virtual std::vector<GitWorktree> repoWorktrees(const std::string& repoId) const = 0;
    virtual QCoro::Task<> loadWorktrees(std::string repoId, bool force = false,
                                        Clock::Duration maxAge = kWorktreesAge) = 0;
    // The .env database of the main checkout of `worktree`'s repository.
    virtual std::optional<WorktreeDB> mainCheckoutDatabase(const GitWorktree& worktree) const = 0;

    // Branches and tags per repository.
    virtual const RefTable& refs() const = 0;
    virtual QCoro::Task<> loadRefs(std::string repoId) = 0;
    // "main", else "master", else the checked-out branch, else "HEAD".
    virtual std::string defaultBranch(const std::string& id) const = 0;

    // Statuses, remote information and stashes per checkout.
    virtual const std::map<std::string, GitStatus>& statuses() const = 0;
    virtual std::optional<GitStatus> repoStatus(const std::string& checkout) const = 0;
    virtual QCoro::Task<> loadStatus(std::string checkout, bool force = false) = 0;
    virtual std::optional<GitRemoteInfo> remotes(const std::string& checkout) const = 0;
    virtual QCoro::Task<> loadRemotes(std::string checkout, bool force = false) = 0;
    // "Fetched 7 min ago", "Never fetched", or none without remotes.
    virtual std::optional<QString> fetchedText(const std::string& checkout, Timestamp now) const = 0;
    // A failed read leaves an empty list.
    virtual const std::map<std::string, std::vector<GitStash>>& stashes() const = 0;
    virtual QCoro::Task<> loadStashes(std::string checkout, bool force = false) = 0;

Q_SIGNALS:
    void refsChanged();
    void worktreesChanged();
    void repoStatusChanged();
    void remotesChanged();
    void stashesChanged();
    void activeWorktreeChanged();
};

}  // namespace tolvan::ui
