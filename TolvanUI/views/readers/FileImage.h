#pragma once
// A picture made from a file's bytes: a raster image (the widest frame of
// an icon file with several) or an SVG drawing, its size in points and in
// pixels. Bytes that do not decode, or a picture without area, make none;
// the file card then shows the file as not a picture. GUI thread only.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

class QSvgRenderer;

namespace tolvan::ui {

struct FileImage {
    QImage image;                          // a raster picture
    std::shared_ptr<QSvgRenderer> vector;  // else an SVG drawing
    QSizeF size;                           // in points
    QSize pixels;                          // shown as width " × " height

    static std::optional<FileImage> fromData(const QByteArray& bytes);
    // "640 × 480".
    QString pixelText() const;
};

}  // namespace tolvan::ui
