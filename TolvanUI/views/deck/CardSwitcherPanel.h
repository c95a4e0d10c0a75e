#pragma once
// The card switcher's floating panel: the typed query with its caret, the
// listed cards (most recent first) with marks, kind, title, "Current", flag,
// place and a close button, and a footer of key hints. It takes the key
// focus while shown and reads only its own window's keys; chords it does not
// handle go on to the window. Everything it decides is CardSwitcher's.
// When it leaves, the key focus goes back where it was, unless that is in a
// card other than the active one. GUI thread only.

#include <QFrame>
#include <QPointer>

class QLabel;
class QScrollArea;

namespace tolvan::ui {

class CardSwitcher;
class FloatingPanelLayer;
class KeyCap;
class SwitcherRows;
class FramePanels;

class CardSwitcherPanel : public QFrame {
    Q_OBJECT
public:
    explicit CardSwitcherPanel(CardSwitcher& model, QWidget* parent = nullptr);

    // Puts a panel for `switcher` in the window's floating layer and keeps
    // the layer's switcher flag and the switcher's open state as one: the
    // commands opening the switcher show the panel over its dimming, and a
    // click on the dimming closes the switcher.
    static CardSwitcherPanel* install(FloatingPanelLayer& layer, FramePanels& panels, CardSwitcher& switcher);

    // Re-reads the model: query, rows, footer and the list's height.
    void refresh();
    SwitcherRows* rows() const { return rows_; }
    QString queryText() const;
    QString footerText() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateFooter();
    void scrollToSelected();

    CardSwitcher& model_;
    QWidget* queryRow_ = nullptr;
    QLabel* query_ = nullptr;
    QScrollArea* list_ = nullptr;
    SwitcherRows* rows_ = nullptr;
    // The footer's pieces live as long as the panel: a refresh runs inside
    // the pointer's enter and leave handling, which must not lose the
    // widgets it is still sending events to.
    QWidget* footer_ = nullptr;
    QLabel* marked_ = nullptr;
    struct FooterHint {
        QWidget* holder = nullptr;
        KeyCap* key = nullptr;
        QLabel* label = nullptr;
    };
    FooterHint hints_[2];
    FooterHint next_;
    QString footerText_;
    QPointer<QWidget> focusBefore_;
};

}  // namespace tolvan::ui
