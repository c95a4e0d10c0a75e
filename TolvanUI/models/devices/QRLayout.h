#pragma once
// Where a QR code's modules go in a square of the window: each module a whole
// number of device pixels, the code centred on whole pixels, so that cameras
// see sharp edges at any display scale. Pure.

#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "TolvanCore/text/QRMatrix.h"

namespace tolvan::ui {

struct QRLayout {
    double module = 0;  // side of one module, in logical pixels
    double left = 0;
    double top = 0;

    // For a code of `count` modules a side in a w × h area at display scale
    // `scale` (device pixels per logical pixel).
    static QRLayout place(double width, double height, double scale, int count);

    // The dark modules as rectangles, each horizontal run of dark modules in
    // a row as one rectangle; filled together as one path.
    std::vector<QRectF> darkRects(const QRMatrix& matrix) const;

    // The matrix of the text's UTF-8 bytes at error correction M; none when
    // the text does not fit in a QR code.
    static std::optional<QRMatrix> matrix(const QString& text);

    bool operator==(const QRLayout&) const = default;
};

}  // namespace tolvan::ui
