#pragma once
// The few symbols the server and device views show, drawn as simple vector
// shapes in one colour, so they read the same in every icon theme and in
// tests. Names follow the models' symbol names.

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace tolvan::ui {

struct SymbolPainter {
    SymbolPainter() = delete;

    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
    // A square icon of `size` logical pixels, sharp at the screen's scale.
    static QIcon icon(const QString& name, const QColor& color, int size, qreal scale = 2.0);
};

}  // namespace tolvan::ui
