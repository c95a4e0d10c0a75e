#pragma once
// The one runner of a window's Git steps: one step per checkout at a time,
// the step's label shown for the checkout while it runs, the status the box
// returns adopted (so no second status read follows), git's last output line
// in the banner, what the step may have changed refreshed, and a failure
// worded after a fresh status read: stopped on conflicts, an operation that
// still waits, or the plain error. Also what the steps share: the refresh
// after a step, the stash load, bringing up a checkout's changes card and
// the repositories the window follows. GUI thread only.

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan {
class TolvanGitActionClient;
class TolvanGitClient;
}  // namespace tolvan

namespace tolvan::ui {

class CardLookup;
class GitState;
class ProjectScope;
class Reporter;
class WorkspaceCard;

class GitStepRunner : public QObject {
    Q_OBJECT
public:
    using Answer = std::expected<GitActionResult, APIError>;
    // One asynchronous request to the box for one checkout.
    using Step = std::function<QCoro::Task<Answer>()>;
    // One blocking call of the Git actions, run on the window's client executor.
    using Call = std::function<GitActionResult(TolvanGitActionClient&)>;
    // One that reads the checkout before it changes it (a hunk is checked
    // against the file as it is now).
    using ReadingCall = std::function<GitActionResult(TolvanGitClient&, TolvanGitActionClient&)>;
    using StashLoader = std::function<QCoro::Task<>(std::string checkout, bool force)>;

    GitStepRunner(ClientCalls calls, Reporter& reporter, GitState& git, const ProjectScope& scope, CardLookup& cards,
                  QObject* parent = nullptr);

    // Checkout to the label of the step running on it.
    const std::map<std::string, QString>& gitBusy() const { return busy_; }
    bool isBusy(const std::string& checkout) const { return busy_.contains(checkout); }
    // What a step on a busy checkout says instead of running.
    static QString busyText(const std::string& checkout, const QString& label);
    // What a window on another box says when the box refused a Git write
    // because the project takes none from other devices.
    static constexpr const char* kRemoteWritesOffText = "Git writes from other devices are off for this project.";
    static bool isRemoteWritesOff(const APIError& error);
    // Says so in the banner and answers true when the checkout is busy.
    bool refuseWhenBusy(const std::string& checkout);
    // For the switch, which runs its own step: the checkout's mark.
    void markBusy(const std::string& checkout, const QString& label);
    void clearGitBusy(const std::string& checkout);

    // Runs `step` unless the checkout is busy. The result on success; none
    // when the checkout was busy or the step failed (the failure is shown).
    // `statusOnly`: the checkout's open changes cards take the new status in
    // place and nothing else is read again.
    QCoro::Task<std::optional<GitActionResult>> runGitStep(std::string checkout, QString label, bool statusOnly,
                                                           Step step);
    QCoro::Task<std::optional<GitActionResult>> runGitStep(std::string checkout, QString label, bool statusOnly,
                                                           Call call);
    QCoro::Task<std::optional<GitActionResult>> runGitStep(std::string checkout, QString label, bool statusOnly,
                                                           ReadingCall call);
    // The step that makes `call` through the window's client.
    Step callStep(Call call) const;
    Step callStep(ReadingCall call) const;

    // Stores a status the box returned and counts the checkout's status load
    // as just done.
    void adoptStatus(const std::string& checkout, const GitStatus& status);
    // Refs, worktrees and stashes again; the checkout's loaded changes cards
    // of uncommitted changes reload, each in its own task.
    QCoro::Task<> reloadAfterGitStep(std::string checkout);
    // Focuses the checkout's first HEAD-against-working-tree changes card, or
    // opens one.
    std::shared_ptr<WorkspaceCard> openChanges(const std::string& checkout);
    // The checkout's stashes through the installed loader (the window's stash
    // state); nothing while Git is missing or no loader is installed.
    QCoro::Task<> loadStashes(std::string checkout, bool force);
    void setStashLoader(StashLoader loader) { stashLoader_ = std::move(loader); }
    // The ids of the window's repositories in order; none while Git is missing.
    std::vector<std::string> gitRepoIDs() const;

    // The last line of git's output worth showing, as a terminal is left
    // showing it: lines split at every line break (a carriage return among
    // them), terminal control sequences and characters dropped, trimmed of
    // spaces and tabs, the last one left; the text unchanged when none is
    // left.
    static std::string lastOutputLine(std::string_view text);

Q_SIGNALS:
    void gitBusyChanged();

private:
    // Open changes cards of `checkout` whose range `wants` accepts, in card order.
    std::vector<std::shared_ptr<WorkspaceCard>> changesCards(
        const std::string& checkout, const std::function<bool(const std::string&, const std::string&)>& wants) const;
    QCoro::Task<> wordFailure(std::string checkout, APIError error);

    ClientCalls calls_;
    Reporter& reporter_;
    GitState& git_;
    const ProjectScope& scope_;
    CardLookup& cards_;
    std::map<std::string, QString> busy_;
    StashLoader stashLoader_;
};

}  // namespace tolvan::ui
