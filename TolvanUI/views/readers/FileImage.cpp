/*
 * Turns raw bytes into either a shared SVG renderer or one decoded raster frame. The format is
 * detected from the content, and an empty result stands for each way this can fail.
 */
#include "TolvanUI/views/readers/FileImage.h"

#include <cmath>

#include <QBuffer>
#include <QImageReader>
#include <QString>
#include <QSvgRenderer>

namespace tolvan::ui {

std::optional<FileImage> FileImage::fromData(const QByteArray& bytes) {
    QByteArray data = bytes;
    // QBuffer reads through the pointer, so the local copy must outlive both buffer and reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.startsWith("svg")) {
        auto renderer = std::make_shared<QSvgRenderer>(data);
        const QSizeF size = renderer->isValid() ? QSizeF(renderer->defaultSize()) : QSizeF();
        // A drawing that did not parse leaves QSizeF() here, which is -1 by -1 and fails this test
        // too.
        if (!(size.width() > 0 && size.height() > 0)) return std::nullopt;
        // A drawing has no pixels of its own: its point size stands in.
        const QSize pixels(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
        return FileImage{QImage(), std::move(renderer), size, pixels};
    }
    if (format.isEmpty()) return std::nullopt;
    // Of several frames (an icon file), the widest; the first among equals.
    QImage widest;
    // imageCount() can be 0 when the format does not tell; one read is still tried.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage frame = reader.read();
        if (frame.isNull()) continue;
        // With widths 16, 48 and 48 the second frame stays, as the third is not wider.
        if (widest.isNull() || frame.width() > widest.width()) widest = std::move(frame);
        if (count == 1) break;
    }
    if (widest.isNull() || widest.width() <= 0 || widest.height() <= 0) return std::nullopt;
    const QSizeF size = QSizeF(widest.size()) / widest.devicePixelRatio();
    return FileImage{widest, nullptr, size, widest.size()};
}

QString FileImage::pixelText() const { return QStringLiteral("%1 \u00D7 %2").arg(pixels.width()).arg(pixels.height()); }

}  // namespace tolvan::ui
