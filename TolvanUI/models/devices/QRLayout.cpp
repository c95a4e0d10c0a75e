/*
 * Computes the pixel-aligned geometry of a QR code and turns its dark modules into rectangles.
 * darkRects() applies the size and origin that place() worked out, so place() has to be given the
 * module count of the matrix that is drawn.
 */
#include "TolvanUI/models/devices/QRLayout.h"

#include <algorithm>
#include <cmath>

namespace tolvan::ui {

QRLayout QRLayout::place(double width, double height, double scale, int count) {
    // Guards the divisions below; the result is a layout of zeros.
    if (count <= 0 || scale <= 0) return {};
    QRLayout layout;
    // Rounds down in device pixels, then converts back. For 100 × 100 at scale 2 with 29 modules,
    // 200 / 29 gives 6 pixels, so a module is 3 and the side 87; left is round(2 × 13 × 0.5) / 2 =
    // 6.5. With fewer pixels than modules the size is 0.
    layout.module = std::floor(std::min(width, height) * scale / count) / scale;
    const double side = layout.module * count;
    // std::round takes halves away from zero, as centring on whole pixels needs.
    layout.left = std::round(scale * (width - side) * 0.5) / scale;
    layout.top = std::round(scale * (height - side) * 0.5) / scale;
    return layout;
}

std::vector<QRectF> QRLayout::darkRects(const QRMatrix& matrix) const {
    std::vector<QRectF> rects;
    const int n = static_cast<int>(matrix.modules.size());
    for (int row = 0; row < n; ++row) {
        const auto& modules = matrix.modules[static_cast<std::size_t>(row)];
        const int width = static_cast<int>(modules.size());
        // No step in the loop header: a light module advances by one, a dark run jumps to its end.
        for (int column = 0; column < width;) {
            if (!modules[static_cast<std::size_t>(column)]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < width && modules[static_cast<std::size_t>(end)]) ++end;
            rects.emplace_back(left + module * column, top + module * row, module * (end - column), module);
            column = end;
        }
    }
    return rects;
}

std::optional<QRMatrix> QRLayout::matrix(const QString& text) {
    // Must outlive the call below, which gets only a view of these bytes.
    const QByteArray bytes = text.toUtf8();
    return QRMatrix::fromText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                              QRMatrix::Correction::Medium);
}

}  // namespace tolvan::ui
