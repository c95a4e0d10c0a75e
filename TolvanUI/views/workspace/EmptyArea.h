#pragma once
// The card column while no card is open: the welcome (setup steps, or "What
// Next" once the project has sources) for a project still being set up,
// else the empty workspace with the brand, the key hint and the New SQL Card
// and Reopen buttons. Rebuilt, one turn later, whenever what it reads
// changes. GUI thread only.

#include <utility>

#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"
#include "TolvanUI/models/workspace/WelcomePlan.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tolvan::ui {

class SystemActions;

class EmptyArea : public QWidget {
    Q_OBJECT
public:
    EmptyArea(const WorkspaceAreas& areas, SystemActions* actions, QWidget* parent = nullptr);

    bool showsWelcome() const { return showsWelcome_; }
    const WelcomePlan& plan() const { return plan_; }
    // Reads the model again now; builds the page again when what it shows
    // changed (or always, after a change of look).
    void refresh(bool force = false);

Q_SIGNALS:
    // "New SQL Card" was pressed; the window's command runs it.
    void newSQLCardRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    QWidget* buildEmpty();
    QWidget* buildWelcome();
    QWidget* buildWhatNext(QWidget* parent);
    QWidget* buildSteps(QWidget* parent);

    const WorkspaceAreas areas_;
    SystemActions* actions_;
    WelcomePlan plan_;
    bool showsWelcome_ = false;
    CoalescedCall refreshOnce_{this, [this] { refresh(std::exchange(lookChanged_, false)); }};
    bool lookChanged_ = false;
    QVBoxLayout* layout_ = nullptr;
    QWidget* shown_ = nullptr;
};

}  // namespace tolvan::ui
