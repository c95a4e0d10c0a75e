#pragma once
// Shows the workspace's close question in a window-modal alert: Save (the
// default) and Don't Save when something can be saved, else Close; Cancel on
// Escape. The answer goes back with the question that was shown, so a newer
// question is never answered by an older alert; a newer question closes the
// old alert without acting. GUI thread only.

#include <QMessageBox>
#include <QObject>
#include <QPointer>

namespace tolvan::ui {

class DeckWorkspace;

class CloseQuestionAlert : public QObject {
    Q_OBJECT
public:
    CloseQuestionAlert(DeckWorkspace& workspace, QWidget* window);

    QMessageBox* dialog() const { return dialog_; }
    // Shows the pending question now (the change signal does it one turn later).
    void present();

private:
    DeckWorkspace& workspace_;
    QPointer<QWidget> window_;
    QPointer<QMessageBox> dialog_;
};

}  // namespace tolvan::ui
