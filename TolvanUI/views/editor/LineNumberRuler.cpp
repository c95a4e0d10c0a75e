/*
 * Draws the gutter beside an editor's text and answers clicks and hovers on its run marks, taking
 * geometry, caret, font and statements from the view it sits in. fit() settles the width before
 * painting; a paint then lays down the current-line band, the statement bar, and the numbers with
 * their run marks, later layers over earlier ones. The mouse handlers go the other way, from a
 * point through runAt() and lineAt() to a command. Painting and hit tests shift block rectangles
 * by the same content offset, so they agree on where a line lies. Each paint also records what it
 * drew for statementBar() and highlightedLine().
 */
#include "TolvanUI/views/editor/LineNumberRuler.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>

#include "TolvanUI/models/editor/RulerLayout.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

LineNumberRuler::LineNumberRuler(EditorTextView* view) : QWidget(view), view_(view) {
    setMouseTracking(true);
    // A paint covers only the band, bar, numbers and marks, so Qt has to clear the background
    // first; as an opaque widget the ruler would keep old pixels between them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

EditorFontChoices LineNumberRuler::spec() const { return view_->editorFont(); }

QFont LineNumberRuler::numberFont() const {
    const EditorFontChoices text = spec();
    return EditorFont::font({text.family, RulerLayout::numberSize(text.size)});
}

void LineNumberRuler::fit(bool force) {
    const EditorFontChoices text = spec();
    const EditorFontChoices numbers{text.family, RulerLayout::numberSize(text.size)};
    // characterCount() includes the final paragraph separator, so an empty document gives 0 here
    // and "abc" gives 3.
    const qsizetype length = view_->document()->characterCount() - 1;
    // The first call gets past this even without force: fitLines_ starts at -1, which no length
    // equals, and fitFont_ starts empty.
    if (!force && length == fitLines_ && fitFont_ == numbers) return;
    fitLines_ = length;
    fitFont_ = numbers;
    const auto [blocks, lastEmpty] = view_->rulerLines();
    const int count = RulerLayout::lineCount(blocks, lastEmpty);
    const double digit = QFontMetricsF(numberFont()).horizontalAdvance(QLatin1Char('m'));
    // Rounded up to whole pixels, so a fractional width never cuts into the numbers. Run marks
    // count towards the width, which is why a change of runs needs a refit.
    const int thickness = static_cast<int>(std::ceil(RulerLayout::thickness(digit, count, runs_.has_value())));
    if (thickness != thickness_) {
        // Stored before the view refits, so thickness() already reports the new width during that
        // call.
        thickness_ = thickness;
        view_->refitMargins();
    }
    update();
}

void LineNumberRuler::setMarksStatement(bool marks) {
    if (marks == marksStatement_) return;
    marksStatement_ = marks;
    update();
}

void LineNumberRuler::setRuns(const std::optional<GutterRuns>& runs) {
    if (runs == runs_) return;
    runs_ = runs;
    update();
}

// Finds the nearest text position at the left edge, then checks that y really falls on that block.
// The check is needed because the cursor lookup also gives a position for a point below the last
// line. With a block from 20 to 36, y counts from 19 to 37, one unit of slack at either end.
std::optional<int> LineNumberRuler::lineAt(double y) const {
    if (view_->document()->isEmpty()) return std::nullopt;
    const QTextCursor cursor = view_->cursorForPosition(QPoint(1, static_cast<int>(y)));
    const QTextBlock block = cursor.block();
    if (!block.isValid()) return std::nullopt;
    const QRectF r = view_->blockBoundingGeometry(block).translated(view_->contentOffset());
    if (y < r.top() - 1 || y > r.bottom() + 1) return std::nullopt;
    return block.blockNumber() + 1;
}

std::optional<QString> LineNumberRuler::runAt(const QPointF& point) const {
    if (!runs_) return std::nullopt;
    return RulerLayout::runAt(runs_, point.x(), lineAt(point.y()));
}

void LineNumberRuler::mousePressEvent(QMouseEvent* event) {
    const auto command = runAt(event->position());
    if (!command) {
        // A press beside the marks gets the default handling and can travel on to the parent.
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // A value from runAt() implies that runs_ is set, so it can be dereferenced. While runs are
    // off the press is still taken, but nothing is run.
    if (!runs_->off && onRun_) onRun_(*command);
}

void LineNumberRuler::mouseMoveEvent(QMouseEvent* event) {
    const auto command = runAt(event->position());
    // Away from a mark the tip is empty, which clears the one shown before.
    const QString tip = command ? RulerLayout::runTip(*runs_, *command) : QString();
    if (tip != toolTip()) setToolTip(tip);
    QWidget::mouseMoveEvent(event);
}

void LineNumberRuler::leaveEvent(QEvent* event) {
    setToolTip(QString());
    QWidget::leaveEvent(event);
}

void LineNumberRuler::paintStatementBar(QPainter& painter) {
    if (view_->isFilling()) return;  // its lines may not be in the document yet
    const QString text = view_->text();
    const QTextCursor cursor = view_->textCursor();
    std::optional<SQLRange> selection;
    if (cursor.hasSelection())
        selection = SQLRange{static_cast<std::size_t>(cursor.selectionStart()),
                             static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart())};
    // Borrows the UTF-16 buffer of text without copying, so text must stay alive and unchanged
    // while units is in use. Offsets into it match QTextCursor positions, which count the same
    // units.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const auto range = RulerLayout::statementBar(units, view_->statements(), cursor.selectionStart(), selection);
    // drawnBar_ stays empty here, because paintEvent() reset it before calling.
    if (!range) return;
    // The lines the range covers: from the line of its first unit to the
    // line of its last one.
    QTextDocument* document = view_->document();
    // Gives the rectangle of the one visual line that holds a position, so in a wrapped block the
    // bar covers only the wrapped lines the statement touches. A block without a valid line there
    // gives its whole rectangle.
    const auto lineRect = [&](qsizetype at) {
        const QTextBlock block = document->findBlock(static_cast<int>(at));
        const QRectF r = view_->blockBoundingGeometry(block).translated(view_->contentOffset());
        const QTextLayout* layout = block.layout();
        const QTextLine line =
            layout ? layout->lineForTextPosition(static_cast<int>(at - block.position())) : QTextLine();
        if (!line.isValid()) return r;
        return QRectF(r.left(), r.top() + line.y(), r.width(), line.height());
    };
    const auto first = static_cast<qsizetype>(range->location);
    // A range at 10 of length 5 ends at unit 14. An empty one counts as length 1 and ends at 10,
    // which keeps the unsigned subtraction from going one below its start.
    const auto last = static_cast<qsizetype>(range->location + std::max<std::size_t>(range->length, 1) - 1);
    const QRectF top = lineRect(first);
    const QRectF bottom = lineRect(std::min<qsizetype>(last, text.size()));
    const QRectF bar = RulerLayout::barRect(thickness_, top.top(), bottom.bottom() - top.top());
    drawnBar_ = bar;
    QPainterPath path;
    path.addRoundedRect(bar, 1, 1);
    painter.fillPath(path, Palette::withOpacity(Palette::color(PaletteRole::Purple, this), 0.45));
}

void LineNumberRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Cleared up front, so that a paint without a bar or a band does not leave the results of an
    // earlier one.
    drawnBar_.reset();
    highlighted_.reset();
    const auto band = view_->currentLineRect();
    if (band)
        painter.fillRect(QRectF(0, band->top(), width(), band->height()),
                         Palette::color(PaletteRole::EditorHighlight, this));
    if (marksStatement_) paintStatementBar(painter);

    const QFont numbers = numberFont();
    const QFontMetricsF numberMetrics(numbers);
    const QColor plain = Palette::color(PaletteRole::Secondary, this);
    const QColor current = Palette::color(PaletteRole::Ink, this);
    const QFontMetricsF codeMetrics(view_->codeFont());
    const double codeLine = std::ceil(codeMetrics.ascent() + codeMetrics.descent() + codeMetrics.leading());
    // No block has the number -1, so without a band no line gets the caret's colour and
    // highlighted_ stays empty.
    const int caretBlock = band ? view_->textCursor().blockNumber() : -1;
    painter.setFont(numbers);

    QTextBlock block = view_->firstVisibleBlock();
    const QPointF offset = view_->contentOffset();
    while (block.isValid()) {
        const QRectF r = view_->blockBoundingGeometry(block).translated(offset);
        // Blocks come from top to bottom, so the first one below the ruler ends the walk.
        if (r.top() > height()) break;
        if (block.isVisible() && r.bottom() >= 0) {
            const int number = block.blockNumber() + 1;
            const QTextLayout* layout = block.layout();
            // The number sits on the baseline of the block's first visual line, so a wrapped block
            // has one number at its top. Before a block is laid out, the code font's ascent stands
            // in for that baseline.
            const QTextLine first = layout && layout->lineCount() > 0 ? layout->lineAt(0) : QTextLine();
            const double baseline = r.top() + (first.isValid() ? first.y() + first.ascent() : codeMetrics.ascent());
            const QString label = QString::number(number);
            painter.setPen(block.blockNumber() == caretBlock ? current : plain);
            if (block.blockNumber() == caretBlock) highlighted_ = number;
            // Right-aligned: with a thickness of 30 and a label 14 wide, the text starts at 16
            // less the gap.
            painter.drawText(
                QPointF(thickness_ - numberMetrics.horizontalAdvance(label) - RulerLayout::kLabelGap, baseline), label);
            if (runs_ && runs_->lines.contains(number)) {
                const auto mark = RulerLayout::runMark(r.top() + (first.isValid() ? first.y() : 0), codeLine,
                                                       first.isValid() ? first.height() : r.height());
                QPainterPath path;
                path.moveTo(mark[0]);
                path.lineTo(mark[1]);
                path.lineTo(mark[2]);
                path.closeSubpath();
                const QColor fill =
                    runs_->off ? Palette::withOpacity(plain, 0.5) : Palette::color(PaletteRole::Slate, this);
                painter.fillPath(path, fill);
            }
        }
        block = block.next();
    }
}

}  // namespace tolvan::ui
