/*
 * Paints the rows of the commit list, all at one fixed height: graph, hash, subject, change
 * counts, author and date. paint finds the commit by row number, measures the parts, lets
 * LogRowLayout place them together and then draws each in its span. Laid-out texts are kept
 * between paints, by face and with a separate store for authors, so scrolling shapes mostly
 * strings not seen before. These stores are filled from const methods without a lock, so painting
 * has to stay on one thread.
 */
#include "TolvanUI/views/log/LogRowDelegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogGraphGeometry.h"
#include "TolvanUI/models/log/LogRowLayout.h"
#include "TolvanUI/models/log/LogTexts.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

void logRowPaintGraph(QPainter& painter, const CommitGraph::Row& row, QPointF origin, bool dark) {
    using Geometry = LogGraphGeometry;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The geometry is relative to the row's own corner; moving the painter there lets the same
    // strokes serve any row. The save and restore around it keep the shift, pen and brush from the
    // texts drawn later.
    painter.translate(origin);
    for (const Geometry::Stroke& stroke : Geometry::strokes(row)) {
        QPainterPath path(QPointF(stroke.start.x, stroke.start.y));
        const QPointF end(stroke.end.x, stroke.end.y);
        switch (stroke.shape) {
            case Geometry::Stroke::Shape::Straight: path.lineTo(end); break;
            case Geometry::Stroke::Shape::Quadratic:
                path.quadTo(QPointF(stroke.control1.x, stroke.control1.y), end);
                break;
            case Geometry::Stroke::Shape::Cubic:
                path.cubicTo(QPointF(stroke.control1.x, stroke.control1.y),
                             QPointF(stroke.control2.x, stroke.control2.y), end);
                break;
        }
        QPen pen(Palette::laneColor(stroke.color, dark), Geometry::kLineWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.strokePath(path, pen);
    }
    // Drawn after the strokes, so the dot covers any line that runs beneath it.
    const Geometry::Point node = Geometry::node(row);
    const double r = Geometry::kNodeDiameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::laneColor(row.color, dark));
    painter.drawEllipse(QRectF(node.x - r, node.y - r, Geometry::kNodeDiameter, Geometry::kNodeDiameter));
    painter.restore();
}

const QFont& logRowFont(int face) {
    // The index is the value of Face, so this order and the enum's must change together; the index
    // is not checked. The fonts are built at the first call rather than at program start, when
    // there is no application object for them yet.
    static const std::array<QFont, 4> fonts{PartPaint::font(11.5, QFont::Normal, true), PartPaint::font(12),
                                            PartPaint::font(11), PartPaint::font(10, QFont::Normal, true)};
    return fonts[static_cast<std::size_t>(face)];
}

// What a single line of drawn text shows: every line break reads as a space.
QString logRowOneLine(const QString& text) {
    QString line = text;
    // Replaced one for one, so the length stays the same and "\r\n" becomes two spaces.
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    return line;
}

}  // namespace

LogRowDelegate::LogRowDelegate(LogCardModel& log, std::function<Clock::WallTime()> now, QObject* parent)
    : QStyledItemDelegate(parent), log_(log), now_(std::move(now)) {}

// The same for every row, which the list's uniform item sizes rely on.
QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {200, kRowHeight}; }

void LogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A row of the log not read yet stays blank until its page comes.
    const GitCommit* shown = log_.commitAt(index.row());
    if (!shown) return;
    const GitCommit& commit = *shown;
    const QWidget* widget = option.widget;
    const bool dark = Palette::isDark(widget);
    const QRect box = option.rect;

    painter->save();
    // The ink of the same group as the fill: an inactive window's selection
    // is a light fill that takes dark text.
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    if (option.state & QStyle::State_Selected) painter->fillRect(box, option.palette.color(group, QPalette::Highlight));
    const QColor ink = (option.state & QStyle::State_Selected) ? option.palette.color(group, QPalette::HighlightedText)
                                                               : option.palette.color(group, QPalette::Text);
    // On the selection's fill every text takes its ink, so none is lost on it.
    const bool selected = option.state & QStyle::State_Selected;
    const QColor grey = selected ? ink : Palette::color(PaletteRole::Secondary, dark);
    const QColor hashInk = selected ? ink : Palette::color(PaletteRole::Orange, dark);

    const QFont& subjectFont = logRowFont(static_cast<int>(Face::Subject));
    const QFont& figureFont = logRowFont(static_cast<int>(Face::Figure));
    const QFontMetrics figureMetrics(figureFont);

    // Measure every part, then place them all at once, so that a narrow row
    // takes its width from the subject alone.
    const QString subjectText = QString::fromStdString(commit.subject);
    const QStaticText shortHash = laidOut(Face::Hash, QString::fromStdString(commit.shortHash), *painter);
    const QStaticText subject = laidOut(Face::Subject, subjectText, *painter);
    const QStaticText date = laidOut(Face::Small, LogTexts::relativeDate(commit.date, now_()), *painter);
    const QStaticText author = laidOutAuthor(QString::fromStdString(commit.author), *painter);
    LogRowLayout::Widths widths;
    // The width comes from the column count of the whole list, not from this row's lanes, so
    // hashes and subjects line up down the list. Zero columns give no width, and the graph is
    // skipped below.
    widths.graph = columns_ * static_cast<int>(LogGraphGeometry::kPitch);
    widths.hash = qRound(shortHash.size().width());
    // Rounded up, unlike the others, since too small a width could get a fitting subject cut:
    // 100.2 becomes 101, where rounding to nearest would give 100.
    widths.subject = qCeil(subject.size().width());
    widths.author = qRound(author.size().width());
    QString plus;
    QString minus;
    // The counts exist only for a commit whose detail the selection holds; for the others the two
    // widths are left unset.
    if (const GitCommitDetail* detail = log_.selection().detailOf(commit.hash)) {
        minus = QStringLiteral("\u2212") + QString::number(detail->deletions());
        plus = QStringLiteral("+") + QString::number(detail->additions());
        widths.minus = figureMetrics.horizontalAdvance(minus);
        widths.plus = figureMetrics.horizontalAdvance(plus);
    }
    // The right edge is given as left plus width because QRect::right() is one less: a box at 0
    // that is 800 wide ends at 800 here, while right() says 799.
    const LogRowLayout::Parts parts = LogRowLayout::place(box.left(), box.left() + box.width(), widths);

    // A row too narrow even without its subject runs past its right edge and
    // is cut there; the graph alone reaches 1 px into the rows above and below.
    painter->setClipRect(QRect(box.left(), box.top() - 1, box.width(), box.height() + 2));

    if (widths.graph > 0) {
        // A commit without a graph row keeps the empty room, so its texts still line up with its
        // neighbours.
        if (const CommitGraph::Row* row = log_.graphRow(commit.hash)) {
            painter->save();
            // Intersecting narrows the row's clip instead of replacing it, so lanes cannot run
            // under the hash, nor past the edge of a very narrow row.
            painter->setClipRect(QRect(parts.graph.left, box.top() - 1, parts.graph.width, box.height() + 2),
                                 Qt::IntersectClip);
            logRowPaintGraph(*painter, *row, QPointF(parts.graph.left, box.top() - 1), dark);
            painter->restore();
        }
    }

    const int top = box.top();
    const int height = box.height();
    auto text = [&](const QFont& font, const QColor& color, LogRowLayout::Span span, const QString& s) {
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(QRect(span.left, top, span.width, height),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    // A laid-out text, its line centred in the row as drawText centres it.
    auto laid = [&](Face face, const QColor& color, qreal x, const QStaticText& shown) {
        // Set before each draw, since laidOut and lineHeight change the painter's font, but only
        // when they have to fill their store.
        painter->setFont(logRowFont(static_cast<int>(face)));
        painter->setPen(color);
        painter->drawStaticText(QPointF(x, top + (height - lineHeight(face, *painter)) / 2), shown);
    };

    laid(Face::Hash, hashInk, parts.hash.left, shortHash);
    // Date and author end flush at the right of their spans, measured with the unrounded width: a
    // span ending at 500 and a text 61.4 wide start it at 438.6.
    laid(Face::Small, grey, parts.date.right() - date.size().width(), date);
    laid(Face::Small, grey, parts.author.right() - author.size().width(), author);
    if (parts.plus && parts.minus) {
        text(figureFont, Palette::color(PaletteRole::Red, dark), *parts.minus, minus);
        text(figureFont, Palette::color(PaletteRole::Green, dark), *parts.plus, plus);
    }

    // Only a subject too wide for its room is cut, and that one is shaped anew.
    if (parts.subject.width > 0) {
        if (!parts.subjectCut) {
            laid(Face::Subject, ink, parts.subject.left, subject);
        } else {
            const QFontMetrics subjectMetrics(subjectFont);
            // Not kept, as the cut depends on the row's width at this moment. The raw subject can
            // be used because TextSingleLine draws line breaks as spaces.
            text(subjectFont, ink, parts.subject,
                 subjectMetrics.elidedText(subjectText, Qt::ElideRight, parts.subject.width));
        }
    }
    painter->restore();
}

// Looks the text up by its raw form, so a hit skips the clean-up as well. A full store is emptied
// whole before the insert, which bounds its size even though relative dates keep bringing new
// strings. The result is returned by value: paint holds several at once, and a reference would
// dangle when a later call clears or grows the store.
QStaticText LogRowDelegate::laidOut(Face face, const QString& text, QPainter& painter) const {
    QHash<QString, QStaticText>& kept = texts_[static_cast<std::size_t>(face)];
    if (const auto found = kept.constFind(text); found != kept.cend()) return *found;
    if (kept.size() >= kKeptTexts) kept.clear();
    QStaticText shown(logRowOneLine(text));
    shown.setTextFormat(Qt::PlainText);
    // Prepared in the painter's own font, so drawing it does not lay it out again.
    painter.setFont(logRowFont(static_cast<int>(face)));
    shown.prepare(QTransform(), painter.font());
    kept.insert(text, shown);
    return shown;
}

QStaticText LogRowDelegate::laidOutAuthor(const QString& author, QPainter& painter) const {
    if (const auto found = authors_.constFind(author); found != authors_.cend()) return *found;
    if (authors_.size() >= kKeptTexts) authors_.clear();
    painter.setFont(logRowFont(static_cast<int>(Face::Small)));
    // Authors have a store of their own because what is kept is already cut to the column's fixed
    // width, while the key is the full name; a long name is thus shortened once and not at each
    // paint.
    const QString cut = QFontMetrics(painter.font()).elidedText(author, Qt::ElideRight, LogRowLayout::kAuthorWidth);
    QStaticText shown(logRowOneLine(cut));
    shown.setTextFormat(Qt::PlainText);
    shown.prepare(QTransform(), painter.font());
    authors_.insert(author, shown);
    return shown;
}

qreal LogRowDelegate::lineHeight(Face face, QPainter& painter) const {
    qreal& kept = lineHeights_[static_cast<std::size_t>(face)];
    // A negative entry means not measured yet. The height is ascent plus descent without the
    // leading, and is measured once for each face.
    if (kept < 0) {
        painter.setFont(logRowFont(static_cast<int>(face)));
        const QFontMetricsF metrics(painter.font());
        kept = metrics.ascent() + metrics.descent();
    }
    return kept;
}

}  // namespace tolvan::ui
