#pragma once
// Shows the grid editor's question before an action would drop staged edits,
// in a window-modal alert: Save (the default; "Save (Preview First)" on a
// preview connection), Discard, Cancel (on Escape). The answer goes to the
// editor with the question that was shown, so an older alert never answers a
// newer question; a newer question closes the old alert without acting.
// GUI thread only.

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

namespace tolvan::ui {

class GridEditor;

class GridEditAsk : public QObject {
    Q_OBJECT
public:
    // `window` is the card view the alert belongs to.
    GridEditAsk(GridEditor& editor, QWidget* window);

    QMessageBox* dialog() const { return dialog_; }
    // Shows the pending question now (the change signal does it one turn later).
    void present();

private:
    QPointer<GridEditor> editor_;
    QPointer<QWidget> window_;
    QPointer<QMessageBox> dialog_;
};

}  // namespace tolvan::ui
