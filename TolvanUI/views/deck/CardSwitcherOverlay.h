#pragma once
// The card switcher over its window: a black layer at 12 % across the whole
// window, whose click closes the switcher, with the panel centred 70 pixels
// from the top. It shows while the switcher is open and carries the overlay
// marker, so clicks and wheels never reach the cards beneath. GUI thread
// only.

#include <QWidget>

namespace tolvan::ui {

class CardSwitcher;
class CardSwitcherPanel;

class CardSwitcherOverlay : public QWidget {
    Q_OBJECT
public:
    CardSwitcherOverlay(CardSwitcher& model, QWidget* window);
    CardSwitcherPanel* panel() const { return panel_; }
    // Follows the model: shown exactly while the switcher is open and the
    // command palette is not.
    void sync();
    // While the palette is open the panel steps aside; the selection stays,
    // and the panel comes back with an empty query.
    void setPaletteOpen(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    CardSwitcher& model_;
    CardSwitcherPanel* panel_ = nullptr;
    bool paletteOpen_ = false;
};

}  // namespace tolvan::ui
