#pragma once
// The picker's window: the slab, and inside it either the message line or
// the header and the rows of a DefinitionChoice (eight rows visible, the
// rest scrolled to). Painted from the choice; a click on a row picks it.
// GUI thread only.

#include <functional>
#include <optional>

#include <QWidget>

class QScrollArea;

namespace tolvan::ui {

class DefinitionChoice;

class DefinitionPickerPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarginTop = 12;
    static constexpr int kMarginSide = 24;
    static constexpr int kMarginBottom = 36;

    DefinitionPickerPanel(DefinitionChoice& choice, std::function<void(int)> pick);

    // The rows' scroll position, and the row a point of the panel is on.
    int scrollTop() const;
    std::optional<int> rowAt(const QPoint& point) const;
    // Keeps the selected row in view.
    void followSelection();
    QRect contentRect() const;
    // Whether the desktop blends the see-through margins; when it does not,
    // the panel is clipped to its slab and painted opaque. Set at every show.
    void setBackdropBlends(bool blends);
    bool backdropBlends() const { return blends_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int maxScroll() const;

    DefinitionChoice& choice_;
    std::function<void(int)> pick_;
    std::optional<int> hovered_;
    int scroll_ = 0;
    bool blends_ = true;
};

}  // namespace tolvan::ui
