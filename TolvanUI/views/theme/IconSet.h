#pragma once
// The window's symbols by the models' symbol names ("sidebar.left",
// "doc.text"), drawn by the program itself as simple one-colour vector
// shapes, so they read the same in every icon theme and in tests.
// "<c>.square.fill" shows the letter or digit c in a lightly filled rounded
// square; any other name without a drawing shows its first letter in a
// rounded outline. Colours are applied at paint time. GUI thread only.

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace tolvan::ui {

struct IconSet {
    IconSet() = delete;

    // True when the name has a drawing of its own.
    static bool hasSymbol(const QString& name);
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
    // A square icon of `size` logical pixels, sharp on screens up to `scale`.
    static QIcon icon(const QString& name, const QColor& color, int size, qreal scale = 2.0);
};

}  // namespace tolvan::ui
