#pragma once
// The shell card's line about the shown run: a status dot and word, the
// duration (ticking once a second while it runs), the start time, the run's
// command when the field now holds another, the runs menu, the comparison
// switch and the copy button. Reads the card's model; changes only the
// shown run, the comparison switch and the clipboard. GUI thread only.

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace tolvan::ui {

class IconButton;
class ShellCardModel;
class SystemActions;

class ShellRunHeader : public QWidget {
    Q_OBJECT
public:
    ShellRunHeader(ShellCardModel& card, SystemActions* system, QWidget* parent = nullptr);
    void refresh();
    // The state shown as text, for tests: word, duration, menu label.
    QString statusText() const;
    QString durationText() const;
    QString runsLabel() const;
    QToolButton& runsButton() const { return *runs_; }
    QToolButton& diffButton() const { return *diff_; }
    QMenu& runsMenu() const { return *runsMenu_; }
    IconButton& copyButton() const { return *copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A new look colours the labels again.
    void changeEvent(QEvent* event) override;

private:
    void tick();
    void showRunsMenu();

    QPointer<ShellCardModel> card_;
    SystemActions* system_;
    QWidget* dot_;
    QLabel* word_;
    QLabel* duration_;
    QLabel* started_;
    QLabel* command_;
    QToolButton* runs_;
    QToolButton* diff_;
    QMenu* runsMenu_;
    IconButton* copy_;
    QTimer* ticker_;
};

}  // namespace tolvan::ui
