#pragma once
// Cherry-pick and revert of a log card's commit: the menu entry's title,
// why a pick cannot start, the confirmation it leaves in the Git questions,
// and the pick itself as one Git step with its outcome in the banner and the
// repository's log cards reloaded. A pick always lands on the checkout the
// window uses for the log's repository (its active worktree, else the main
// one), never on the checkout the card happens to show. GUI thread only.

#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/git/status/GitPick.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/log/LogCardWindow.h"

namespace tolvan {
struct GitCommit;
}

namespace tolvan::ui {

class CardLookup;
class GitState;
class ProjectList;
class Reporter;
class GitQuestions;
class LogCardModel;
struct PendingPick;

class PickActions : public QObject {
    Q_OBJECT
public:
    // What a refused Git write of a window on another box says.
    static constexpr const char* kRemoteWritesOff = "Git writes from other devices are off for this project.";

    PickActions(Reporter& reporter, GitState& git, const ProjectList& projects, CardLookup& cards,
                GitStepRunner& runner, GitQuestions& questions, QObject* parent = nullptr);

    // The checkout that receives a pick from a log of `repoID`.
    std::string receivingCheckout(const std::string& repoID) const;
    // "Revert Commit…", "Cherry-pick onto <branch>…" or "Cherry-pick…".
    QString pickTitle(GitPick pick, const LogCardModel& card) const;
    // The sentence that says why the pick cannot start, none when it may.
    std::optional<QString> pickRefusal(GitPick pick, const LogCardModel& card, const GitCommit& commit) const;
    // Leaves the confirmation, or says why not in the error banner.
    void askPick(GitPick pick, const LogCardModel& card, const GitCommit& commit);
    // The confirmed pick: closes the question and runs the step.
    QCoro::Task<> pick(PendingPick pending);
    static GitStepRunner::Call sendPick(std::string checkout, const PendingPick& pending);
    // "Cherry-picked 1a2b3c4 onto main." / "Reverted 1a2b3c4 on main.",
    // then git's output on one line when it printed anything.
    static QString doneText(const PendingPick& pending, const std::string& branch, const std::string& message);

    // The log card's pick hook; holds the actions weakly.
    LogCardWindow::AskPick askPickHook();

private:
    Reporter& reporter_;
    GitState& git_;
    const ProjectList& projects_;
    CardLookup& cards_;
    GitStepRunner& runner_;
    GitQuestions& questions_;
};

}  // namespace tolvan::ui
