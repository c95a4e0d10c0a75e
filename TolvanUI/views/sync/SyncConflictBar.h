#pragma once
// The bar above the workspace while the window is out of step with the box:
// the conflict row or the unreadable row, as SyncBar says. Each button is
// one model call; Start Empty asks first in a window-modal box. GUI thread.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class SyncConflictBar : public QWidget {
public:
    explicit SyncConflictBar(const WorkspaceAreas& areas, QWidget* parent = nullptr);

    // The open Start Empty question, if any (for tests and the window's focus).
    QMessageBox* confirmation() const { return confirmation_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void askStartEmpty();

    const WorkspaceAreas areas_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QPointer<QMessageBox> confirmation_;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
};

}  // namespace tolvan::ui
