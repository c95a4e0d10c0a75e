#pragma once
// The one presenter of a project window's Git questions: each pending
// record of the window's Git questions shows as its alert or sheet while it
// is set (a switch that meets local changes, commits a switch would leave on
// no branch, a rollback, a cherry-pick or revert, the conflict merge window,
// trusting a repository's own filters, taking a side of a conflicted file, a
// removal, the new branch sheet), and the Git sheets after them. A newer
// record replaces the dialog showing. A button acts on the record its
// dialog presented; closing a dialog in any way clears that record (only
// while it is still the one held) and Cancel does nothing else. GUI thread
// only.

#include <array>
#include <memory>

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/views/git/ConflictMergeWindow.h"
#include "TolvanUI/views/git/GitDialogAnswers.h"

class QDialog;
class QWidget;

namespace tolvan::ui {

class GitDialogSlot;
class GitSheets;
class Prefs;

class GitDialogs : public QObject {
    Q_OBJECT
public:
    enum class Dialog { Switch, Leave, Rollback, Pick, ConflictMerge, Trust, ConflictPick, Removal, NewBranch };

    // Shows over `window`, which owns it.
    GitDialogs(const GitAreas& areas, QWidget& window, Prefs& prefs, GitDialogAnswers answers);
    ~GitDialogs() override;

    // The dialog showing in a place; none while nothing is asked there.
    QDialog* shown(Dialog which) const;
    ConflictMergeWindow* conflictMergeWindow() const { return mergeWindow_; }
    GitSheets& sheets() const { return *sheets_; }
    const GitDialogAnswers& answers() const { return answers_; }

private:
    QDialog* makeSwitch(int generation);
    QDialog* makeLeave(int generation);
    QDialog* makeRollback(int generation);
    QDialog* makePick(int generation);
    QDialog* makeConflictMerge();
    QDialog* makeTrust(int generation);
    QDialog* makeConflictPick(int generation);
    QDialog* makeRemoval(int generation);
    QDialog* makeNewBranch(int generation);
    void conflictMergeChanged();
    GitDialogSlot& slot(Dialog which) const;

    GitAreas areas_;
    QWidget& window_;
    Prefs& prefs_;
    GitDialogAnswers answers_;
    std::array<std::unique_ptr<GitDialogSlot>, 9> slots_;
    QPointer<ConflictMergeWindow> mergeWindow_;
    GitSheets* sheets_ = nullptr;
};

}  // namespace tolvan::ui
