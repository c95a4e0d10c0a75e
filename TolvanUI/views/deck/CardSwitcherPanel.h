#pragma once
// The card switcher's floating panel: the typed query with its caret, the
// listed cards (most recent first) with marks, kind, title, "Current", flag,
// place and a close button, and a footer of key hints. It takes the key
// focus while shown and reads only its own window's keys; chords it does not
// handle go on to the window. Everything it decides is CardSwitcher's.
// GUI thread only.

#include <QFrame>

class QLabel;
class QScrollArea;

namespace tolvan::ui {

class CardSwitcher;
class KeyCap;
class SwitcherRows;

class CardSwitcherPanel : public QFrame {
    Q_OBJECT
public:
    explicit CardSwitcherPanel(CardSwitcher& model, QWidget* parent = nullptr);

    // Re-reads the model: query, rows, footer and the list's height.
    void refresh();
    SwitcherRows* rows() const { return rows_; }
    QString queryText() const;
    QString footerText() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildFooter();
    void scrollToSelected();

    CardSwitcher& model_;
    QWidget* queryRow_ = nullptr;
    QLabel* query_ = nullptr;
    QScrollArea* list_ = nullptr;
    SwitcherRows* rows_ = nullptr;
    QWidget* footer_ = nullptr;
    QString footerText_;
};

}  // namespace tolvan::ui
