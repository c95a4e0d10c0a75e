/*
 * Paints a commit row from the outside in: the hash from the left, the date and author from the
 * right, and the subject in the space between them. The commit comes from the row model by index,
 * not through data(), and the current time from the callback at each paint, so a relative date is
 * only as fresh as the last repaint.
 */
#include "TolvanUI/views/diff/CommitRowsDelegate.h"

#include <QPainter>

#include "TolvanUI/models/diff/CommitFilter.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/diff/CommitRowsModel.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

CommitRowsDelegate::CommitRowsDelegate(const CommitRowsModel& rows, std::function<Clock::WallTime()> now,
                                       QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), now_(std::move(now)) {}

// The height is 26 + 1 = 27 pixels for every row, which the view's uniform item sizes depend on.
QSize CommitRowsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {200, kRowHeight + kLine};
}

void CommitRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const GitCommit* commit = rows_.commitAt(index.row());
    // Returns before save(), so the painter's state stays balanced.
    if (!commit) return;
    const bool dark = Palette::isDark(option.widget);
    const QRect row(option.rect.left(), option.rect.top(), option.rect.width(), kRowHeight);

    painter->save();
    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, Palette::color(PaletteRole::SubtleFill, dark));
    // QRect::bottom() is the last pixel inside: a row at top 0 ends at 25, and the line falls on
    // 26, outside the hover fill.
    painter->fillRect(QRect(row.left(), row.bottom() + 1, row.width(), kLine),
                      Palette::color(PaletteRole::FaintLine, dark));

    static const QFont hashFont = PartPaint::font(11.5, QFont::Normal, true);
    static const QFont subjectFont = PartPaint::font(12);
    static const QFont smallFont = PartPaint::font(11);
    const QColor grey = Palette::color(PaletteRole::Secondary, dark);
    const auto text = [&](const QFont& font, const QColor& color, QRect rect, const QString& s, int align) {
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };

    // For a 600-pixel row at 0, left starts at 12 and right at 588. A 50-pixel hash moves left to
    // 72; the date fills 498 to 588; an 80-pixel author fills 408 to 488; right ends at 398, which
    // leaves the subject 326 pixels.
    int left = row.left() + kPadding;
    int right = row.right() + 1 - kPadding;
    const QString shortHash = QString::fromStdString(commit->shortHash);
    const int hashWidth = QFontMetrics(hashFont).horizontalAdvance(shortHash);
    text(hashFont, Palette::color(PaletteRole::Orange, dark), QRect(left, row.top(), hashWidth, kRowHeight), shortHash,
         Qt::AlignLeft);
    left += hashWidth + kSpacing;

    // The date column and the author keep their places at the trailing
    // edge; the subject takes what is left.
    right -= kDateWidth;
    text(smallFont, grey, QRect(right, row.top(), kDateWidth, kRowHeight), CommitFilter::rowDate(*commit, now_()),
         Qt::AlignRight);
    right -= kSpacing;
    const QString author = QString::fromStdString(commit->author);
    const int authorWidth = QFontMetrics(smallFont).horizontalAdvance(author);
    text(smallFont, grey, QRect(right - authorWidth, row.top(), authorWidth, kRowHeight), author, Qt::AlignRight);
    right -= authorWidth + kSpacing;

    const int subjectWidth = right - left;
    // In a narrow list nothing may be left between hash and author; the subject is then not drawn
    // at all.
    if (subjectWidth > 0) {
        const QString subject =
            QFontMetrics(subjectFont).elidedText(QString::fromStdString(commit->subject), Qt::ElideRight, subjectWidth);
        text(subjectFont, Palette::color(PaletteRole::Ink, dark), QRect(left, row.top(), subjectWidth, kRowHeight),
             subject, Qt::AlignLeft);
    }
    painter->restore();
}

}  // namespace tolvan::ui
