#pragma once
// The bar above the workspace while the window is out of step with the box:
// the conflict row or the unreadable row, as SyncBar says. Each button is
// one call of the workspace's sync; Start Empty asks first in a
// window-modal box. GUI thread.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class WorkspaceSync;

class SyncConflictBar : public QWidget {
public:
    explicit SyncConflictBar(WorkspaceSync& sync, QWidget* parent = nullptr);

    // The open Start Empty question, if any (for tests and the window's focus).
    QMessageBox* confirmation() const { return confirmation_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void askStartEmpty();

    // The window's sync, held weakly: the bar may outlive it.
    QPointer<WorkspaceSync> sync_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QPointer<QMessageBox> confirmation_;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
};

}  // namespace tolvan::ui
