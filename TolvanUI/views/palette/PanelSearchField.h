#pragma once
// The one-line search field of the window's keyboard panels: it keeps no
// logic, only reports Return (with the held Shift, Alt and Ctrl), Escape and
// the up and down arrows to its owner. Shown, it takes the focus with the
// caret at the end (or everything selected); hidden, it gives the focus back
// to the widget that had it, when that one is still shown and the focus is
// still the field's. GUI thread only.

#include <functional>

#include <QLineEdit>
#include <QPointer>

namespace tolvan::ui {

class PanelSearchField : public QLineEdit {
    Q_OBJECT
public:
    struct Held {
        bool shift = false;
        bool alt = false;
        bool ctrl = false;
    };

    explicit PanelSearchField(const QString& placeholder, QWidget* parent = nullptr);

    void setSelectsAll(bool selectsAll) { selectsAll_ = selectsAll; }
    std::function<void(Held)> onSubmit;
    std::function<void()> onEscape;
    std::function<void(int)> onMove;
    // Sets the text only when it differs, so the caret stays put.
    void setTextKeepingCaret(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool selectsAll_ = false;
    QPointer<QWidget> previous_;
};

}  // namespace tolvan::ui
