#pragma once
// What a view reads of a window's Git state: the refs and worktrees of each
// repository, the status, stashes and remote information of each checkout,
// the checkout the window works in per repository, the loads that keep them
// current (each a no-op while a fresh answer is held), whether the box can
// run git, the change feed's watch, the Git cards a view opens, and the
// window's Git view state several views share (the status bar's database
// popover, the connection drafts the Git sheets present). Every answer is a
// record. The window's Git state implements it; a view's test hands
// FakeGitReads. The change signals tell holders a kind of data changed. GUI
// thread only.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/cards/CardOrigin.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/EnvConnectionDraft.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/models/scope/RefTable.h"

namespace tolvan {
struct GitRepo;
}  // namespace tolvan

namespace tolvan::ui {

class CardModel;
class SystemActions;

// What the window offers while the box finds no git: the sentence, the
// command that installs it (to copy; nothing here runs it) and Check Again.
struct GitMissingAdvice {
    QString text;
    QString command;
    bool operator==(const GitMissingAdvice&) const = default;
};

class GitReads : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kWorktreesAge = std::chrono::seconds(5);

    explicit GitReads(QObject* parent = nullptr) : QObject(parent) {}

    // The Git environment: none until the box answered.
    virtual std::optional<GitEnvironment> gitEnvironment() const = 0;
    bool gitMissing() const {
        const auto environment = gitEnvironment();
        return environment && environment->isMissing();
    }
    // Reads it once per window; later calls return at once.
    virtual QCoro::Task<> loadGitEnvironment() = 0;
    // Asks the box to look for git again and says what it found.
    virtual QCoro::Task<> checkGitAgain() = 0;
    // Shown while git is missing.
    virtual std::optional<GitMissingAdvice> missingAdvice() const = 0;
    virtual void copyInstallCommand(SystemActions& system) const = 0;

    // The repositories the change feed watches (none while git is missing),
    // the long poll that follows the box's changes of them, and the focused
    // card, which loads now when it missed a change.
    virtual std::vector<std::string> watchedRepoIds() const = 0;
    virtual QCoro::Task<> watchGitChanges(CancelToken token) = 0;
    virtual void refreshStaleCard(const std::optional<Uuid>& cardId) = 0;

    // The Git cards a view opens, next to the card a link came from; an open
    // card showing the same thing is reused when "cards.reuseOpen" allows it.
    virtual void openCommitCard(const std::string& repoId, const std::string& hash,
                                std::optional<CardOrigin> origin) = 0;
    virtual void openLogCard(const std::string& repoId, const std::string& ref) = 0;
    virtual void openGitLink(const GitLink& link, const std::string& repoId, const std::string& ref,
                             const CardModel* source) = 0;
    // Loads a diff or log card, the repository's refs first when none are
    // known; the card counts as loaded from the start.
    virtual QCoro::Task<> loadGitCard(QPointer<CardModel> card) = 0;

    // The status bar's database popover is open.
    virtual bool statusDBOpen() const = 0;
    virtual void setStatusDBOpen(bool open) = 0;
    // A saved connection the connection sheet should open on.
    virtual std::optional<DBConnection> editConnection() const = 0;
    virtual void setEditConnection(const std::optional<DBConnection>& connection) = 0;
    // A connection read from a worktree's .env, waiting in the connection sheet.
    virtual std::optional<EnvConnectionDraft> envConnection() const = 0;
    virtual void setEnvConnection(const std::optional<EnvConnectionDraft>& draft) = 0;

    // A checkout id is a repository id (its main worktree) or the repository
    // id, "--" and a worktree's name. The window's repository of a checkout;
    // none when the box lists none.
    virtual std::optional<GitRepo> repo(const std::string& checkout) const = 0;
    // Repository id to the checkout the window works in.
    virtual const std::map<std::string, std::string>& activeWorktree() const = 0;
    std::string activeCheckout(const std::string& repoId) const;
    // Makes the worktree the checkout in use of its repository, remembered
    // on this computer per box and project; `announce` says so in the banner.
    virtual void activateWorktree(const GitWorktree& worktree, bool announce) = 0;

    // Worktrees per repository, as the box last listed them.
    virtual const std::map<std::string, std::vector<GitWorktree>>& worktrees() const = 0;
    std::optional<GitWorktree> worktree(const std::string& checkout) const;
    // A loaded worktree as a file root: its checkout id, name and folder.
    std::optional<FileRoot> worktreeRoot(const std::string& checkout) const;
    // A repository's loaded worktrees in the box's order; none until loaded.
    std::vector<GitWorktree> repoWorktrees(const std::string& repoId) const {
        const auto loaded = worktrees().find(repoId);
        return loaded == worktrees().end() ? std::vector<GitWorktree>{} : loaded->second;
    }
    virtual QCoro::Task<> loadWorktrees(std::string repoId, bool force = false,
                                        Clock::Duration maxAge = kWorktreesAge) = 0;
    // The .env database of the main checkout of `worktree`'s repository.
    std::optional<WorktreeDB> mainCheckoutDatabase(const GitWorktree& worktree) const;

    // Branches and tags per repository.
    virtual const RefTable& refs() const = 0;
    virtual QCoro::Task<> loadRefs(std::string repoId) = 0;
    // "main", else "master", else the checked-out branch, else "HEAD".
    std::string defaultBranch(const std::string& id) const;

    // Statuses, remote information and stashes per checkout.
    virtual const std::map<std::string, GitStatus>& statuses() const = 0;
    std::optional<GitStatus> repoStatus(const std::string& checkout) const;
    virtual QCoro::Task<> loadStatus(std::string checkout, bool force = false) = 0;
    virtual std::optional<GitRemoteInfo> remotes(const std::string& checkout) const = 0;
    virtual QCoro::Task<> loadRemotes(std::string checkout, bool force = false) = 0;
    // "Fetched 7 min ago", "Never fetched", or none without remotes.
    std::optional<QString> fetchedText(const std::string& checkout, Timestamp now) const;
    static QString agoText(double seconds);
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
    void environmentChanged();
    void statusDBOpenChanged();
    void editConnectionChanged();
    void envConnectionChanged();
};

}  // namespace tolvan::ui
