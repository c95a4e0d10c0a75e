/*
 * Paints one picture in layers: checkerboard, then the raster or SVG content, then the edge line.
 * The rectangle is worked out anew from the widget's size at each paint, so a resize needs no
 * stored layout.
 */
#include "TolvanUI/views/readers/FileImageView.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "TolvanUI/models/readers/PictureFiles.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

FileImageView::FileImageView(FileImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setObjectName(QStringLiteral("fileImageView"));
    setMinimumSize(0, 0);
}

QRectF FileImageView::pictureRect() const { return PictureFiles::frame(image_.size, QSizeF(size())); }

void FileImageView::paintCheckerboard(QPainter& painter, const QRectF& area, bool dark) {
    painter.fillRect(area, Palette::color(PaletteRole::Surface, dark));
    QPainterPath pattern;
    // The squares are laid out from a zero origin and moved to the area's corner, so the pattern
    // travels with the picture.
    for (const QRectF& square : PictureFiles::checkerboard(area.width(), area.height()))
        pattern.addRect(square.translated(area.topLeft()));
    painter.fillPath(pattern, Palette::color(PaletteRole::Panel, dark));
}

void FileImageView::paintEvent(QPaintEvent*) {
    const QRectF frame = pictureRect();
    if (frame.isEmpty()) return;
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    paintCheckerboard(painter, frame, dark);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (image_.vector) image_.vector->render(&painter, frame);
    else painter.drawImage(frame, image_.image);
    painter.setPen(QPen(Palette::color(PaletteRole::Line, dark), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen is centred on its path. For a frame from 0 to 100 the line runs at 0.5 and
    // 99.5, so it covers 0 to 1 and 99 to 100 and stays inside the picture.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace tolvan::ui
