#pragma once
// The teal dot of an agent signal nobody has looked at yet: 6 x 6, centred
// in its frame. GUI thread only.

#include <QWidget>

class QPainter;

namespace tolvan::ui {

class SignalDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 6;
    explicit SignalDot(QWidget* parent = nullptr);

    // The dot centred in `frame`, in `widget`'s look.
    static void paint(QPainter& painter, const QRectF& frame, const QWidget* widget);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvan::ui
