#pragma once
// The branch line of one repository, for the trailing end of its header row
// in the repository section: for the checkout the window uses for it, the
// one action that fits (fetch, pull, push or publish, with its count) or
// what blocks actions (a running step, a stopped operation, no remote), as
// RepoBranchState decides. While shown it keeps the checkout's Git state
// loaded: once when it appears and whenever the checkout changes, and the
// status again when the program becomes active. GUI thread only; thin.

#include <string>

#include <QWidget>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/git/steps/RepoBranchState.h"
#include "TolvanUI/models/runtime/KeyedTask.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class Clock;

class RepoBranch : public QWidget {
    Q_OBJECT
public:
    // What the line reads and runs: the Git reads and steps and the clock of
    // the window, which owns them (held weakly through it).
    struct Areas {
        QObject& window;
        GitReads& git;
        GitStepAreas& steps;
        Clock& clock;
    };

    RepoBranch(const Areas& areas, GitRepo repo, QWidget* parent = nullptr);

    const RepoBranchState& state() const { return state_; }
    std::string checkout() const;
    // The operation, sync or Publish button; none for a text.
    QAbstractButton* button() const { return button_; }
    // The busy text or "No remote"; none for a button.
    QLabel* label() const { return label_; }
    // The ahead count after a Pull.
    QLabel* aheadLabel() const { return ahead_; }

    // Reads the window again and shows what fits now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clear();
    void startLoads();

    Areas areas_;
    GitRepo repo_;
    RepoBranchState state_;
    QHBoxLayout* row_ = nullptr;
    QAbstractButton* button_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* ahead_ = nullptr;
    KeyedTask<std::string> loads_;
};

}  // namespace tolvan::ui
