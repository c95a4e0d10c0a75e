#pragma once
// Shows the workspace's staged-edit question in a window-modal alert before
// the open workspace is replaced: Save (the default), Discard, Cancel (on
// Escape). The answer goes to the window's model with the question that was
// shown; a newer question closes the old alert without acting. GUI thread
// only.

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/scope/WorkspaceAreas.h"

namespace tolvan::ui {

class StagedQuestionAlert : public QObject {
    Q_OBJECT
public:
    StagedQuestionAlert(const WorkspaceAreas& areas, QWidget* window);

    QMessageBox* dialog() const { return dialog_; }
    void present();

private:
    const WorkspaceAreas areas_;
    QPointer<QWidget> window_;
    QPointer<QMessageBox> dialog_;
};

}  // namespace tolvan::ui
