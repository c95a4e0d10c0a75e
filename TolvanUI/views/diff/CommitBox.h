#pragma once
// The commit box of a working-tree changes card: the message field, the
// Amend checkbox, the commit button with its push item, the status line,
// the hooks note on another box and the pushed-amend warning. The message
// and Amend are the card model's; what the box says and offers comes from
// CommitBoxState on every change; the commit key acts only while the card is
// the current one and no panel takes the keys. GUI thread only; thin.

#include <QWidget>

#include "TolvanUI/views/diff/DiffCardViewTones.h"
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace tolvan::ui {

class DiffCardModel;

class CommitBox : public QWidget {
    Q_OBJECT
public:
    CommitBox(DiffCardModel& diff, DiffCardViewWindow window, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }
    QCheckBox* amendBox() const { return amend_; }
    QToolButton* commitButton() const { return button_; }
    QAction* pushAction() const { return push_; }
    QAction* keyAction() const { return key_; }
    QLabel* statusLine() const { return status_; }
    QLabel* hooksNote() const { return hooks_; }
    QWidget* warning() const { return warning_; }

    // Reads the card and the window again; the card's view calls it when
    // the window may read differently (busy checkouts, keys, permissions).
    void refresh();
    // The commit button, its push item and the key.
    void commit(bool push);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitField();
    bool shortcutLive() const;

    DiffCardModel& diff_;
    DiffCardViewWindow window_;
    DiffCardViewTones tones_;
    QWidget* frame_ = nullptr;
    QPlainTextEdit* field_ = nullptr;
    QCheckBox* amend_ = nullptr;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* push_ = nullptr;
    QAction* key_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* hooks_ = nullptr;
    QWidget* warning_ = nullptr;
    bool amendShown_ = false;
};

}  // namespace tolvan::ui
