#pragma once
// Which files the file card shows as pictures, and the geometry of the
// picture view: the picture's frame in the card (fitted, never enlarged,
// inside its padding) and the squares of the checkerboard behind it.
// Pure; any thread.

#include <set>
#include <vector>

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tolvan::ui {

class PictureFiles {
public:
    static constexpr double kPadding = 20;
    static constexpr double kSquare = 8;

    // The lower-case extensions shown as pictures (SVG is not one of them:
    // the file card treats it apart).
    static const std::set<QString>& extensions();
    // The path's extension, lower-cased, is one of them.
    static bool isPicture(const QString& path);

    // The picture's drawn rectangle inside `area`: at most its natural
    // `size`, shrunk with its aspect kept to fit within the padding, centred.
    // Empty when the area leaves no room.
    static QRectF frame(const QSizeF& size, const QSizeF& area);
    // The squares of the pattern over an area of w × h: 8-point squares at
    // row i, column j with i + j even, the top-left one included, cut at
    // the area's edge. Rows first, in order.
    static std::vector<QRectF> checkerboard(double width, double height);
};

}  // namespace tolvan::ui
