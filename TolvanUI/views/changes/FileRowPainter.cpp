/*
 * Lays out a row from both ends: marks from the left, counts from the right edge, then the texts
 * elided into the room between. paintFile takes its marks' frames from stageMarkRect and
 * leadingMarkRect, so a hit test that uses them agrees with what is drawn. Nothing is kept between
 * calls, and the painter is handed back as it came.
 */
#include "TolvanUI/views/changes/FileRowPainter.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "TolvanUI/models/changes/FileRow.h"
#include "TolvanUI/models/changes/FolderRow.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kFileRowGap = 6;
constexpr int kFolderRowGap = 5;
constexpr int kCountGap = 3;

// Centres a square in the frame: a 12-pixel symbol in a 14-pixel frame has one pixel free on each
// side.
QRectF fileRowSymbolBox(const QRectF& frame, double side) {
    return {frame.center().x() - side / 2, frame.center().y() - side / 2, side, side};
}

// Draws "+a" then "−d" ending at `right`; returns where the counts begin.
double fileRowPaintCounts(QPainter& painter, double right, const QRectF& rect, const QString& added,
                          const QString& removed, bool dark) {
    // Set before measuring, so widths and drawing agree. Font and pen stay changed on return, so
    // the callers set their own before drawing more text.
    painter.setFont(PartPaint::font(10, QFont::Normal, true));
    const QFontMetricsF fm(painter.font());
    const double removedWidth = fm.horizontalAdvance(removed);
    const double addedWidth = fm.horizontalAdvance(added);
    // Worked from the right: with right at 290, a removed text 12 wide and an added text 18 wide,
    // left is 290 - 12 - 3 - 18 = 257. Added then spans 257 to 275 and removed 278 to 290.
    const double left = right - removedWidth - kCountGap - addedWidth;
    painter.setPen(Palette::color(PaletteRole::Added, dark));
    painter.drawText(QRectF(left, rect.top(), addedWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, added);
    painter.setPen(Palette::color(PaletteRole::Red, dark));
    painter.drawText(QRectF(right - removedWidth, rect.top(), removedWidth, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, removed);
    return left;
}

}  // namespace

QRect FileRowPainter::stageMarkRect(const FileRow& row, const QRect& rect) {
    // An empty rectangle contains no point, so a hit test on a row without a stage mark cannot
    // succeed.
    if (!row.stage) return {};
    // Centred in the height: a 22-pixel row leaves (22 - 14) / 2 = 4 pixels above the mark.
    return {rect.left() + row.leadingPadding(), rect.top() + (rect.height() - kFrame) / 2, kFrame, kFrame};
}

QRect FileRowPainter::leadingMarkRect(const FileRow& row, const QRect& rect) {
    int x = rect.left() + row.leadingPadding();
    // Behind a stage mark the leading mark starts 14 + 6 = 20 pixels further right; without one it
    // takes the stage mark's place.
    if (row.stage) x += kFrame + kFileRowGap;
    return {x, rect.top(), kFrame, rect.height()};
}

void FileRowPainter::paintFile(QPainter& painter, const QRect& rect, const FileRow& row, bool hovering,
                               const QWidget* widget) {
    const bool dark = Palette::isDark(widget);
    // An item view paints its rows with one painter, so opacity, font and pen set here would
    // otherwise carry over to the next row.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the opacity is set, so a dimmed row still gets its highlight at full strength.
    PartPaint::rowHighlight(painter, QRectF(rect), row.selected, hovering, 4, 0, dark);
    painter.setOpacity(row.opacity());

    if (const auto mark = row.stageMark()) {
        const QRectF frame(stageMarkRect(row, rect));
        IconSet::paint(painter, fileRowSymbolBox(frame, 12), mark->symbol, Palette::color(mark->role, dark));
    }
    const QRectF lead(leadingMarkRect(row, rect));
    const FileRow::LeadingMark leading = row.leadingMark();
    if (!leading.symbol.isEmpty()) {
        IconSet::paint(painter, fileRowSymbolBox(lead, 10), leading.symbol, Palette::color(leading.role, dark));
    } else {
        painter.setFont(PartPaint::font(10, QFont::DemiBold, true));
        painter.setPen(Palette::color(leading.role, dark));
        painter.drawText(lead, Qt::AlignCenter, leading.text);
    }

    // QRect::right() is the last pixel inside, hence the + 1: a row from 0 and 300 wide has
    // right() 299, and its counts end at 290.
    const double right = rect.right() + 1 - kTrailing;
    const FileRow::Counts counts = row.counts();
    double countsLeft = right;
    // A word takes the place of both numbers. Either way countsLeft ends up as the left edge of
    // what was drawn, which limits the texts below.
    if (counts.word) {
        painter.setFont(PartPaint::font(10, QFont::Normal, true));
        const double w = QFontMetricsF(painter.font()).horizontalAdvance(*counts.word);
        countsLeft = right - w;
        painter.setPen(Palette::color(counts.wordRole, dark));
        painter.drawText(QRectF(countsLeft, rect.top(), w, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         *counts.word);
    } else {
        countsLeft = fileRowPaintCounts(painter, right, QRectF(rect), counts.added, counts.removed, dark);
    }

    // The name keeps its room before the folder part gives way.
    const double textLeft = lead.right() + kFileRowGap;
    const double textRight = countsLeft - 4;
    painter.setFont(PartPaint::font(11.5));
    const QFontMetricsF nameMetrics(painter.font());
    // The name gets its full width up to the room there is, and zero when marks and counts leave
    // none. In a room of 200, a name 120 wide leaves 200 - 120 - 6 = 74 for the folder; a name 250
    // wide is cut to 200 and leaves the folder -6.
    const double nameWidth = std::max(0.0, std::min(nameMetrics.horizontalAdvance(row.name()), textRight - textLeft));
    painter.setPen(Palette::color(PaletteRole::Ink, dark));
    painter.drawText(QRectF(textLeft, rect.top(), nameWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     nameMetrics.elidedText(row.name(), Qt::ElideRight, nameWidth));
    if (const auto folder = row.folderPart()) {
        const double left = textLeft + nameWidth + kFileRowGap;
        const double width = textRight - left;
        // Leaves out a folder part that would get 8 pixels or less, negative widths included. It
        // is elided on the left, so the end of the path stays.
        if (width > 8) {
            painter.setFont(PartPaint::font(10.5));
            const QFontMetricsF fm(painter.font());
            painter.setPen(Palette::color(PaletteRole::Secondary, dark));
            painter.drawText(QRectF(left, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             fm.elidedText(*folder, Qt::ElideLeft, width));
        }
    }
    painter.restore();
}

void FileRowPainter::paintFolder(QPainter& painter, const QRect& rect, const FolderRow& row, bool hovering,
                                 const QWidget* widget) {
    const bool dark = Palette::isDark(widget);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Folder rows have no selected look, only this fill, which also goes in before the opacity.
    if (hovering) painter.fillRect(rect, Palette::color(PaletteRole::SubtleFill, dark));
    painter.setOpacity(row.opacity());
    const QColor secondary = Palette::color(PaletteRole::Secondary, dark);

    double x = rect.left() + row.leadingPadding();
    const QRectF chevron(x, rect.top(), 10, rect.height());
    IconSet::paint(painter, fileRowSymbolBox(chevron, 8), row.chevronSymbol(), secondary);
    // QRectF::right() is the true edge, so no + 1 here: the name starts 10 + 5 + 12 + 5 = 32
    // pixels after the padding.
    x = chevron.right() + kFolderRowGap;
    const QRectF symbol(x, rect.top(), 12, rect.height());
    IconSet::paint(painter, fileRowSymbolBox(symbol, 11), QStringLiteral("folder"), secondary);
    x = symbol.right() + kFolderRowGap;

    const double right = rect.right() + 1 - kTrailing;
    const double countsLeft =
        fileRowPaintCounts(painter, right, QRectF(rect), row.addedText(), row.removedText(), dark);
    // The check follows the name, so its room is taken off before the name is cut. With x at 40
    // and countsLeft at 250, a done folder's name gets at most 250 - 4 - 14 - 40 = 192, and the
    // check then ends at 246, four pixels before the counts.
    const double checkRoom = row.done ? 9 + kFolderRowGap : 0;
    painter.setFont(PartPaint::font(11.5));
    const QFontMetricsF fm(painter.font());
    const double width = std::max(0.0, std::min(fm.horizontalAdvance(row.name), countsLeft - 4 - checkRoom - x));
    painter.setPen(secondary);
    // Joined names lose their start first, so the deepest folder stays readable.
    painter.drawText(QRectF(x, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     fm.elidedText(row.name, Qt::ElideLeft, width));
    if (row.done) {
        const QRectF check(x + width + kFolderRowGap, rect.top(), 9, rect.height());
        IconSet::paint(painter, fileRowSymbolBox(check, 9), QStringLiteral("checkmark"),
                       Palette::color(PaletteRole::Added, dark));
    }
    painter.restore();
}

}  // namespace tolvan::ui
