#pragma once
// The product's mark drawn as vectors: two boxes with their holes cut out
// (even-odd) and a stem over them, in the largest square that fits, anchored
// in its centre. Plain, it follows the light or dark look; on its dark tile
// it always uses the dark pair. Also the wordmark ("Tolvanbox") and the
// lockup of the tiled mark beside it. GUI thread only.

#include <QWidget>

class QPainter;
class QPainterPath;

namespace tolvan::ui {

class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(bool tile, QWidget* parent = nullptr);
    bool tile() const { return tile_; }
    // Draws the mark into the square `side` at `origin`.
    static void paintMark(QPainter& painter, QPointF origin, double side, bool dark);
    static void paintTile(QPainter& painter, QPointF origin, double side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool tile_;
};

// The wordmark's outline: parsed from its built-in path data once per process
// and shared; path() scales it by the largest factor that fits `frame`,
// keeping its proportions, anchored at the frame's top-left corner.
class WordmarkShape {
public:
    static const QPainterPath& outline();
    static QPainterPath path(const QRectF& frame);
};

class BrandWordmark : public QWidget {
    Q_OBJECT
public:
    explicit BrandWordmark(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {168, 33}; }
    static void paintWordmark(QPainter& painter, const QRectF& box, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The tiled mark, `height` square, and the wordmark beside it, every size
// derived from `height`.
class BrandLockup : public QWidget {
    Q_OBJECT
public:
    explicit BrandLockup(double height, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    BrandMark* mark() const { return mark_; }
    BrandWordmark* wordmark() const { return wordmark_; }

private:
    double height_;
    BrandMark* mark_ = nullptr;
    BrandWordmark* wordmark_ = nullptr;
};

}  // namespace tolvan::ui
