/*
 * Paints memory parts as coloured segments over a rounded track, with StorageTexts::barSegments
 * working out each position and width from the byte counts, the total and the current width.
 * Nothing is cached, so setParts only stores the new values and asks for a repaint.
 */
#include "TolvanUI/views/settings/MemoryBar.h"

#include <QPainter>
#include <QPainterPath>

#include "TolvanUI/models/settings/StorageTexts.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

MemoryBar::MemoryBar(std::vector<Part> parts, std::int64_t total, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), total_(total) {
    setObjectName(QStringLiteral("memoryBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString());
}

void MemoryBar::setParts(std::vector<Part> parts, std::int64_t total) {
    parts_ = std::move(parts);
    total_ = total;
    update();
}

void MemoryBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(rect());
    QPainterPath track;
    track.addRoundedRect(bar, 2, 2);
    // Also trims segments at the ends to the track's corner radius of 2; their own is 1.
    painter.setClipPath(track);
    painter.fillPath(track, Palette::color(PaletteRole::SubtleFill, this));
    std::vector<std::int64_t> bytes;
    bytes.reserve(parts_.size());
    // Keeps the order of parts_, because segment.part is used below as an index into parts_.
    for (const Part& part : parts_) bytes.push_back(part.bytes);
    for (const BarSegment& segment : StorageTexts::barSegments(bytes, total_, bar.width())) {
        QPainterPath piece;
        piece.addRoundedRect(QRectF(segment.x, 0, segment.width, bar.height()), 1, 1);
        painter.fillPath(piece, parts_[segment.part].color);
    }
}

}  // namespace tolvan::ui
