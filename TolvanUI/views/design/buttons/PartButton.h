#pragma once
// The program's buttons in their three looks: the 20-pixel neutral or
// primary (filled accent) button, the 20 x 20 icon button, and the quiet
// button that has no fill until hovered. Each keeps its own hover state,
// which turns on only while the button is enabled. GUI thread only.

#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

namespace tolvan::ui {

class PartButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Neutral, Primary, Icon, Quiet };

    PartButton(const QString& text, Look look, QWidget* parent = nullptr);
    PartButton(const QIcon& icon, const QString& help, QWidget* parent = nullptr);

    Look look() const { return look_; }
    void setLook(Look look);
    // A fixed icon colour; without one it follows the hover state.
    void setTint(const std::optional<QColor>& tint);
    // Draws a chevron after the text, for menu buttons.
    void setChevron(bool on);
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Look look_;
    std::optional<QColor> tint_;
    bool hovering_ = false;
    bool chevron_ = false;
};

}  // namespace tolvan::ui
