/*
 * Sorts paths into pictures and others and computes the layout of the picture view as plain
 * values. Both geometry functions answer with an empty value when a side is zero or negative. The
 * one thing kept between calls is the extension set.
 */
#include "TolvanUI/models/readers/PictureFiles.h"

#include <algorithm>
#include <cmath>

#include "TolvanCore/files/FileExtensions.h"

namespace tolvan::ui {

const std::set<QString>& PictureFiles::extensions() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // C++ guards the initialisation against two threads arriving at once.
    static const std::set<QString> kinds = [] {
        std::set<QString> out;
        for (const std::string_view extension : FileExtensions::kPictures)
            out.insert(QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size())));
        return out;
    }();
    return kinds;
}

bool PictureFiles::isPicture(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // With neither character both are -1, and -1 <= 0 rejects the path. "a.b/c" fails too, as its
    // dot lies in a folder name.
    if (dot <= slash + 1) return false;  // none, or a name that only starts with a dot
    return FileExtensions::isPicture(path.mid(dot + 1).toLower().toStdString());
}

QRectF PictureFiles::frame(const QSizeF& size, const QSizeF& area) {
    const double roomW = area.width() - 2 * kPadding;
    const double roomH = area.height() - 2 * kPadding;
    if (roomW <= 0 || roomH <= 0 || size.width() <= 0 || size.height() <= 0) return {};
    // For a 400 × 100 picture in a 240 × 140 area the room is 200 × 100, the scale 0.5 and the
    // frame 200 × 50 at (20, 45).
    const double scale = std::min({1.0, roomW / size.width(), roomH / size.height()});
    const QSizeF drawn(size.width() * scale, size.height() * scale);
    return {QPointF((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2), drawn};
}

std::vector<QRectF> PictureFiles::checkerboard(double width, double height) {
    std::vector<QRectF> squares;
    if (width <= 0 || height <= 0) return squares;
    // Rounded up so a cut square still covers the rest: a width of 20 gives 3 columns, the last
    // one 4 wide.
    const int rows = static_cast<int>(std::ceil(height / kSquare));
    const int columns = static_cast<int>(std::ceil(width / kSquare));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            if ((i + j) % 2 != 0) continue;
            const double x = j * kSquare;
            const double y = i * kSquare;
            squares.emplace_back(x, y, std::min(kSquare, width - x), std::min(kSquare, height - y));
        }
    }
    return squares;
}

}  // namespace tolvan::ui
