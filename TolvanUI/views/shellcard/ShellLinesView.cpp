/*
 * Paints a scrolled list whose rows are fetched through a callback, keeping for itself only the
 * screen line at which each row starts. New rows, a resize or a new font run relayout, which fills
 * starts_ and sets the scroll range. rowAt searches starts_ to turn a pixel into a row, and
 * paintEvent walks on from there until a row falls below the viewport. Measuring and painting
 * share one layout function for sentences, so both break them alike; other rows are measured from
 * their length and the character width alone.
 */
#include "TolvanUI/views/shellcard/ShellLinesView.h"

#include <algorithm>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Pixels: the bar at the left edge, the padding, the column for a marker and the margin above the
// first row. Output text starts at 2 + 10 = 12, the text of a fold or a comparison line at 12 + 16
// = 28.
constexpr int kShellLinesBar = 2;
constexpr int kShellLinesPad = 10;
constexpr int kShellLinesMarker = 16;
constexpr int kShellLinesTop = 6;

bool shellLinesIsSentence(ShellLinesView::Kind kind) {
    return kind == ShellLinesView::Kind::Note || kind == ShellLinesView::Kind::Fold ||
           kind == ShellLinesView::Kind::Empty;
}

// A sentence is laid out as a reader expects, broken between words (a word
// longer than the line anywhere); output lines break anywhere, as a terminal
// does.
void shellLinesLayOut(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // createLine answers an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // In a very narrow view the width can come out as zero or less, so at least one pixel is
        // passed on.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

}  // namespace

ShellLinesView::ShellLinesView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineFont(QFont(QStringLiteral("monospace")));
}

void ShellLinesView::setLineFont(const QFont& font) {
    font_ = font;
    const QFontMetrics metrics(font_);
    // Both measures are used as divisors, in rowAt and columns, so neither may be zero.
    lineHeight_ = std::max(1, metrics.lineSpacing());
    charWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    // The constructor comes through here before rows are set; count_ is 0 then, so the still empty
    // rows_ is not called.
    relayout();
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes 0xC3 0xA9 of
// "é" count as one. This gives a length without decoding the text.
std::int64_t ShellLinesView::codePoints(const std::string& text) {
    std::int64_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

int ShellLinesView::sentenceLeft(Kind kind) {
    return kShellLinesBar + kShellLinesPad + (kind == Kind::Fold ? kShellLinesMarker : 0);
}

int ShellLinesView::sentenceWidth(Kind kind) const { return viewport()->width() - sentenceLeft(kind) - kShellLinesPad; }

std::int64_t ShellLinesView::sentenceLines(const QString& text, Kind kind) const {
    // Most fit one line whole; only a longer one pays for a layout.
    if (static_cast<std::int64_t>(text.size()) * charWidth_ <= sentenceWidth(kind) - charWidth_) return 1;
    QTextLayout layout(text, font_);
    shellLinesLayOut(layout, sentenceWidth(kind));
    return std::max(1, layout.lineCount());
}

// The marker column is taken off for every row, so one column count serves output and comparison
// rows alike. A viewport of 444 pixels leaves 444 - 2 - 16 - 20 = 406, which is 50 columns at 8
// pixels each.
int ShellLinesView::columns() const {
    const int width = viewport()->width() - kShellLinesBar - kShellLinesMarker - 2 * kShellLinesPad;
    return std::max(1, width / charWidth_);
}

// The callback must be ready to answer each index from 0 to count - 1 at once, because relayout
// asks for all of them before this returns.
void ShellLinesView::setRows(std::int64_t count, Rows rows, bool toEnd) {
    rows_ = std::move(rows);
    count_ = count;
    const bool follow = toEnd;
    relayout();
    // The maximum belongs to the new rows only after relayout, so the jump to the end has to come
    // after it.
    if (follow) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void ShellLinesView::relayout() {
    const std::int64_t cols = columns();
    // One entry more than there are rows: rows of 1, 3 and 2 lines give 0, 1, 4, 6. The height of
    // a row is then the difference to the next entry, for the last row too.
    starts_.assign(static_cast<std::size_t>(count_) + 1, 0);
    std::int64_t line = 0;
    for (std::int64_t i = 0; i < count_; ++i) {
        starts_[static_cast<std::size_t>(i)] = line;
        const Row row = rows_(i);
        if (!row.text && shellLinesIsSentence(row.kind)) {
            line += sentenceLines(row.note, row.kind);
            continue;
        }
        const std::int64_t length = row.text ? codePoints(*row.text) : row.note.size();
        // Division rounded up: at 50 columns 101 characters take (101 + 49) / 50 = 3 lines. An
        // empty line still takes one.
        line += std::max<std::int64_t>(1, (length + cols - 1) / cols);
    }
    starts_.back() = line;
    // The sum is made in 64 bits and capped before it is narrowed, since a scroll bar counts in
    // int.
    const int total = static_cast<int>(std::min<std::int64_t>(line * lineHeight_ + 2 * kShellLinesTop, INT_MAX / 2));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(lineHeight_);
    // Rows that fit the viewport leave a range of 0 to 0, for which atEnd is true.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
}

bool ShellLinesView::atEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

std::int64_t ShellLinesView::rowAt(int y) const {
    const std::int64_t line = (y + verticalScrollBar()->value() - kShellLinesTop) / lineHeight_;
    if (starts_.size() < 2 || line < 0) return -1;
    const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, line);
    const std::int64_t row = static_cast<std::int64_t>(it - starts_.begin()) - 1;
    return row >= 0 && row < count_ ? row : -1;
}

void ShellLinesView::resizeEvent(QResizeEvent* event) {
    // Has to be read first: the new layout changes the maximum, and the old value would no longer
    // tell whether the view was at its end.
    const bool end = atEnd();
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    if (end) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ShellLinesView::keyPressEvent(QKeyEvent* event) {
    // Keys of the numeric pad carry this modifier; without removing it their Home and End would
    // not count as plain.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool ShellLinesView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::int64_t row = rowAt(help->pos().y());
        // A row of -1 must not reach rows_. Over other rows the tip is hidden, so that it does not
        // linger after the pointer leaves an error line.
        if (row >= 0 && rows_(row).kind == Kind::Err)
            QToolTip::showText(help->globalPos(), QStringLiteral("stderr"), this);
        else QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ShellLinesView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const bool dark = Palette::isDark(this);
    painter.fillRect(viewport()->rect(), Palette::color(PaletteRole::Surface, dark));
    if (count_ == 0) return;
    painter.setFont(font_);
    const int scroll = verticalScrollBar()->value();
    const int width = viewport()->width();
    const QColor text = Palette::color(PaletteRole::Ink, dark);
    const QColor muted = Palette::color(PaletteRole::Muted, dark);
    const QColor amber = Palette::color(PaletteRole::Amber, dark);
    const QColor red = Palette::color(PaletteRole::Red, dark);
    const QColor pink = Palette::color(PaletteRole::Pink, dark);
    std::int64_t row = std::max<std::int64_t>(0, rowAt(0));
    for (; row < count_; ++row) {
        const int top =
            static_cast<int>(starts_[static_cast<std::size_t>(row)] * lineHeight_) + kShellLinesTop - scroll;
        if (top > viewport()->height()) break;
        const int height = static_cast<int>(
            (starts_[static_cast<std::size_t>(row) + 1] - starts_[static_cast<std::size_t>(row)]) * lineHeight_);
        const Row r = rows_(row);
        const QRect full(0, top, width, height);
        int left = kShellLinesBar + kShellLinesPad;
        QColor ink = text;
        switch (r.kind) {
            case Kind::Err:
                painter.fillRect(QRect(0, top, kShellLinesBar, height), amber);
                ink = muted;
                break;
            case Kind::Note:
            case Kind::Empty: ink = muted; break;
            case Kind::Fold:
                painter.fillRect(full, Palette::color(PaletteRole::SubtleFill, dark));
                ink = muted;
                left += kShellLinesMarker;
                break;
            case Kind::Added:
            case Kind::Removed:
            case Kind::Context: {
                if (r.kind != Kind::Context)
                    painter.fillRect(
                        full, Palette::color(r.kind == Kind::Added ? PaletteRole::AddedFill : PaletteRole::RemovedFill,
                                             dark));
                painter.setPen(r.kind == Kind::Added ? pink : r.kind == Kind::Removed ? red : muted);
                const QString marker = r.kind == Kind::Added     ? QStringLiteral("+")
                                       : r.kind == Kind::Removed ? QStringLiteral("\u2212")
                                                                 : QStringLiteral(" ");
                // The box is one line high, so the sign stands beside the first line of a wrapped
                // row and not in its middle.
                painter.drawText(QRect(kShellLinesBar, top, kShellLinesMarker + kShellLinesPad, lineHeight_),
                                 Qt::AlignCenter, marker);
                left += kShellLinesMarker;
                break;
            }
            case Kind::Out: break;
        }
        painter.setPen(ink);
        if (!r.text && shellLinesIsSentence(r.kind)) {
            const QString note = r.note.isEmpty() ? QStringLiteral(" ") : r.note;
            QTextLayout layout(note, font_);
            shellLinesLayOut(layout, sentenceWidth(r.kind));
            // Line by line, each on the row's own line pitch.
            const int ascent = QFontMetrics(font_).ascent();
            // Lines are placed by lineHeight_, the pitch relayout reserved, and not by the heights
            // the layout found. drawText at a point takes the baseline, hence the ascent; trimming
            // drops the space left at a break.
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                painter.drawText(QPoint(sentenceLeft(r.kind), top + i * lineHeight_ + ascent),
                                 note.mid(line.textStart(), line.textLength()).trimmed());
            }
            continue;
        }
        // Text is decoded from UTF-8 only here, for rows being painted.
        const QString shown =
            r.text ? QString::fromUtf8(r.text->data(), static_cast<qsizetype>(r.text->size())) : r.note;
        painter.drawText(QRect(left, top, width - left - kShellLinesPad, height),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                         shown.isEmpty() ? QStringLiteral(" ") : shown);
    }
}

}  // namespace tolvan::ui
