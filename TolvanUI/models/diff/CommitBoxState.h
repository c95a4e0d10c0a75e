#pragma once
// The commit box of a working-tree changes card as data: what it says and
// which of its controls can act, derived from the card's message and Amend
// choice, the checkout's status and busy text and the window's keys and
// box; and its two steps, the commit and filling in the last commit's
// message when Amend is turned on. It keeps nothing: the message and Amend
// live in the card's model. `of` is pure; the steps run on the GUI thread.

#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class DiffCardModel;
class GitStepAreas;

struct CommitBoxState {
    static constexpr const char* kPlaceholder = "Commit message";
    static constexpr const char* kPushedWarning =
        "The last commit is already pushed. Amending rewrites it and pushing then needs a force push, so only do it "
        "if nobody pulled it.";

    struct Inputs {
        std::optional<GitStatus> status;
        QString message;
        bool amend = false;
        std::optional<QString> busy;  // the step running on the checkout
        bool shortcutLive = false;    // the card is current and no panel takes the keys
        QString keyText;              // of the commit command; empty without a key
        bool ownBox = true;
        bool hooksAllowed = false;
    };

    int staged = 0;
    int notStaged = 0;
    bool canCommit = false;
    bool lastPushed = false;  // amending it needs a force push
    bool pushEnabled = false;
    bool warning = false;  // the pushed-amend strip shows
    QString buttonTitle;   // "Commit" or "Amend", with the key while live
    QString pushTitle;     // "Commit and Push" or "Amend and Push"
    QString buttonToolTip;
    QString amendToolTip;
    QString statusLine;
    std::optional<QString> hooksNote;  // another box only
    QString hooksToolTip;

    static CommitBoxState of(const Inputs& in);
    // A working-tree card that may write Git shows the box, except while a
    // merge waits on conflicted files (its commit is the operation bar's
    // Commit the Merge) or a rebase runs (each commit of it is made by
    // Continue, and a commit of its own would land in the middle of the
    // rebased ones), but for a rebase's edit stop, where the stopped commit
    // waits to be amended.
    static bool shows(bool workingTree, bool mayWriteGit, const std::optional<GitStatus>& status);

    // Commits the card's checkout with the message (sent as written) and
    // Amend as they are now, then pushes with `push`; a commit that ran
    // empties the message and turns Amend off. False when nothing ran or it
    // failed (the window said why), and the card is left as it was.
    static QCoro::Task<bool> commit(GitStepAreas& actions, QPointer<DiffCardModel> diff, bool push);
    // Continues, skips or aborts the card's stopped operation. A merge is
    // committed with the card's message when one is written (git's own merge
    // message otherwise), and a message that made the merge commit is
    // emptied as a commit empties it.
    static QCoro::Task<> continueOperation(GitStepAreas& actions, QPointer<DiffCardModel> diff,
                                           GitOperationAction action);
    // Amend was turned on: while the message is blank, the last commit's
    // message fills it in (empty text when it cannot be read). An answer
    // that comes after Amend went off again or a message was written
    // changes nothing.
    static QCoro::Task<> fillLastMessage(ClientCalls calls, QPointer<DiffCardModel> diff);
    // Whether the message holds more than white space and new lines.
    static bool isBlank(const QString& message);
};

}  // namespace tolvan::ui
