#pragma once
// The window's symbols by the models' symbol names ("sidebar.left",
// "doc.text"), drawn by the program itself as simple one-colour vector
// shapes, so they read the same in every icon theme and in tests.
// "<c>.square.fill" shows the letter or digit c in a lightly filled rounded
// square; any other name without a drawing shows its first letter in a
// rounded outline. Colours are applied at paint time. GUI thread only.
//
// Views that draw symbols of their own put them in layers over this set;
// paintLayered() is the one lookup that walks them: the first layer that
// draws a name paints it, and every other name is this set's.

#include <initializer_list>

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace tolvan::ui {

// A view's own symbols: which names it draws, and its drawing of one.
struct SymbolLayer {
    bool (*draws)(const QString& name);
    void (*paint)(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
};

struct IconSet {
    IconSet() = delete;

    // True when the name has a drawing of its own.
    static bool hasSymbol(const QString& name);
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
    // The first of `layers` that draws `name` paints it, else paint() does.
    static void paintLayered(std::initializer_list<SymbolLayer> layers, QPainter& painter, const QRectF& box,
                             const QString& name, const QColor& color);
    // A square icon of `size` logical pixels, sharp on screens up to `scale`.
    static QIcon icon(const QString& name, const QColor& color, int size, qreal scale = 2.0);
};

}  // namespace tolvan::ui
