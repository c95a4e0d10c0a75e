#pragma once
// A segmented choice: one segment per option on a faint 20-pixel track, the
// chosen one on a fill of its own colour (or the neutral chosen fill), an
// optional warning-coloured count after a title. Clicking a segment writes
// its value, also when it is chosen already. Each segment keeps its own
// hover state. GUI thread only.

#include <optional>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QVariant>
#include <QWidget>

class QVariantAnimation;

namespace tolvan::ui {

class PartSwitcher : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        std::optional<QString> title;
        QIcon symbol;
        int count = 0;
        std::optional<QString> help;
        std::optional<QColor> color;
    };

    PartSwitcher(std::vector<Option> options, bool fills, QWidget* parent = nullptr);
    // The cards' tab choice: one titled segment per (value, label) pair,
    // hugging its segments.
    static PartSwitcher* segmented(const std::vector<std::pair<QVariant, QString>>& choices, QWidget* parent = nullptr);

    void setSelection(const QVariant& value);
    const QVariant& selection() const { return selection_; }
    // The chosen segment, none when the selection matches no option.
    std::optional<int> chosenIndex() const;
    QRectF segmentRect(int index) const;
    // Where the chosen fill stands now: it glides 0.18 s from the old
    // segment to a newly picked one. None without a chosen segment.
    std::optional<QRectF> chosenFillRect() const;
    int hoveredIndex() const { return hovered_; }
    // What a segment announces: its title, else its help, else nothing.
    QString accessibleLabel(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user picked a segment (the value may equal the selection).
    void picked(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    double naturalWidth(int index) const;
    int indexAt(const QPointF& pos) const;

    std::vector<Option> options_;
    bool fills_;
    std::optional<QRectF> glideFrom_;
    double glide_ = 1.0;  // 0 at the old segment, 1 at the chosen one
    QVariantAnimation* glideAnimation_ = nullptr;
    QVariant selection_;
    int hovered_ = -1;
};

}  // namespace tolvan::ui
