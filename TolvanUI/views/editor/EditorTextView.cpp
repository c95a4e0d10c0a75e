#include "TolvanUI/views/editor/EditorTextView.h"

#include <algorithm>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "TolvanUI/models/editor/CommentToggle.h"
#include "TolvanUI/models/editor/EditorPlacement.h"
#include "TolvanUI/models/editor/GoToLine.h"
#include "TolvanUI/models/editor/MinimalReplacement.h"
#include "TolvanUI/models/editor/RevealSelection.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/editor/DocumentText.h"
#include "TolvanUI/views/editor/EditorFindBar.h"
#include "TolvanUI/views/editor/LineNumberRuler.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/keys/KeyPress.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

namespace {

// A panel shown over the cards has the keys: the focused widget is still
// shown in `window` and lies in a widget marked as belonging to no card
// (the floating panels' layer, find in files, a status popover).
bool editorTextViewPanelHoldsKeys(const QWidget* window) {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || focus->window() != window) return false;
    for (const QWidget* widget = focus; widget; widget = widget->parentWidget())
        if (widget->property("noCard").toBool()) return true;
    return false;
}

// How far past the caret a long text's first part reaches: some hundreds
// of lines, well over a screen, yet quick to lay out.
constexpr qsizetype kEditorTextFirstPart = 32 * 1024;

// CR LF and lone CR become LF, as the document itself stores them.
QString editorTextLineFeeds(const QString& text) {
    if (!text.contains(QLatin1Char('\r'))) return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

std::u16string_view editorTextUnits(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The line feeds of `text`, if the document gives it back unchanged once
// it is put in; nothing when it holds characters the document takes as
// paragraph or frame breaks (U+2029, U+FDD0, U+FDD1). One pass without
// branches, so the compiler runs it over many units at once.
std::optional<qsizetype> editorTextLineFeedsKept(const QString& text) {
    qsizetype feeds = 0;
    unsigned breaks = 0;
    for (const char16_t unit : editorTextUnits(text)) {
        feeds += unit == u'\n';
        breaks |= unsigned(unit == 0x2029) | unsigned((unit & 0xFFFE) == 0xFDD0);
    }
    if (breaks != 0) return std::nullopt;
    return feeds;
}

}  // namespace

EditorTextView::EditorTextView(QWidget* parent) : QPlainTextEdit(parent) {
    painter_ = new SyntaxPainter(this);
    findBar_ = new EditorFindBar(this);
    findBar_->hide();
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    setLineWrapMode(WidgetWidth);
    connect(document(), &QTextDocument::contentsChange, this, &EditorTextView::documentChanged);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // While filling, the kept text is longer than the document by design.
        if (!fillAt_ && text_.size() != document()->characterCount() - 1) textStale_ = true;
        if (ruler_) ruler_->fit(false);
        // Colours painted again (a new look, a new dialect) end here too,
        // with no change of a character or one that reports the same text
        // back: no edit, so nobody is told of one.
        const bool edited = std::exchange(charactersChanged_, false);
        if (!applying_ && edited) Q_EMIT textEdited(text());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &EditorTextView::selectionChangedHere);
    connect(this, &QPlainTextEdit::selectionChanged, this, &EditorTextView::selectionChangedHere);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (!ruler_) return;
        if (dy != 0) ruler_->update();
        else ruler_->update(0, rect.y(), ruler_->width(), rect.height());
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (memory_ && !restoringScroll_ && isVisible()) memory_->origin = value;
    });
    fillTimer_ = new QTimer(this);
    fillTimer_->setSingleShot(true);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, &EditorTextView::fillNext);
}

EditorTextView::~EditorTextView() = default;

bool EditorTextView::setEditorFont(const EditorFontChoices& spec) {
    const EditorFontChoices normal = EditorFontChoices::normalised(spec.family, spec.size);
    if (editorFont_ == normal) return false;
    editorFont_ = normal;
    const QFont font = EditorFont::font(normal);
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    if (ruler_) ruler_->fit(false);
    tinted_.reset();
    viewport()->update();
    return true;
}

EditorFontChoices EditorTextView::editorFont() const {
    return editorFont_ ? *editorFont_ : EditorFontChoices::normalised(QString(), 0);
}

QFont EditorTextView::codeFont() const { return editorFont_ ? EditorFont::font(*editorFont_) : font(); }

LineNumberRuler* EditorTextView::attachRuler() {
    if (!ruler_) {
        ruler_ = new LineNumberRuler(this);
        ruler_->show();
        ruler_->fit(true);
    }
    return ruler_;
}

void EditorTextView::refitMargins() {
    const int left = ruler_ ? ruler_->thickness() : 0;
    const int top = findBar_->isVisibleTo(this) ? findBar_->sizeHint().height() : 0;
    const int before = viewport()->width();
    setViewportMargins(left, top, 0, 0);
    // Wrapped lines are laid out for the viewport's width, and the text view
    // lays them out again only when the widget itself is resized: a ruler
    // grown wider (more digits, the statement marks) would leave them running
    // past the edge, under a horizontal scroll bar.
    if (lineWrapMode() == WidgetWidth && viewport()->width() != before) {
        QResizeEvent relayout(size(), QSize(-1, size().height()));
        QPlainTextEdit::resizeEvent(&relayout);
    }
    const QRect area = contentsRect();
    findBar_->setGeometry(area.left(), area.top(), area.width(), top);
    if (ruler_) ruler_->setGeometry(area.left(), area.top() + top, left, area.height() - top);
}

const QString& EditorTextView::text() const {
    if (textStale_) {
        text_ = documentText();
        textStale_ = false;
    }
    return text_;
}

QString EditorTextView::documentText() const { return tolvan::ui::documentText(*document()); }

bool EditorTextView::formatOnly(int position, int removed, int added) const {
    const qsizetype length = document()->characterCount() - 1;
    if (removed != added || position < 0 || text_.size() != length) return false;
    // A repainted block is reported with its closing separator, one past
    // the end of the text on the last block.
    const qsizetype end = std::min<qsizetype>(qsizetype(position) + removed, length);
    if (position > end) return false;
    QTextCursor span(document());
    span.setPosition(position);
    span.setPosition(int(end), QTextCursor::KeepAnchor);
    QString now = span.selectedText();
    now.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return QStringView(text_).sliced(position, end - position) == now;
}

bool EditorTextView::followEdit(int position, int removed, int added) {
    const qsizetype length = document()->characterCount() - 1;
    // While filling, the document holds the kept text's first part only.
    const qsizetype kept = fillAt_ ? *fillAt_ : text_.size();
    if (position < 0 || removed < 0 || added < 0 || position + removed > kept || position + added > length ||
        kept - removed + added != length)
        return false;
    QTextCursor span(document());
    span.setPosition(position);
    span.setPosition(position + added, QTextCursor::KeepAnchor);
    QString inserted = span.selectedText();
    inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (inserted.size() != added) return false;
    // A format-only change reports the same text back: nothing to copy.
    if (removed == added && QStringView(text_).sliced(position, removed) == inserted) return true;
    text_.replace(position, removed, inserted);
    if (fillAt_) *fillAt_ += added - removed;
    return true;
}

void EditorTextView::applyText(const QString& model, std::optional<qsizetype> caret) {
    finishFilling();
    const QString next = editorTextLineFeeds(model);
    const qsizetype offset = caret ? *caret : (link_.caret ? link_.caret->offset() : 0);
    const bool wasEditing = link_.editing;
    link_.editing = true;  // the caret's move below is no jump of the user's
    applying_ = true;
    if (document()->isEmpty()) {
        const std::optional<qsizetype> feeds = next.size() > kFillPiece ? editorTextLineFeedsKept(next) : std::nullopt;
        if (feeds) {
            // Qt makes one block per line, which takes long for a long
            // text: the kept text is the whole text from now on, and the
            // document takes it in parts, the caret's screen first. The
            // parts go in outside the undo history, so undoing never takes
            // the text out again.
            text_ = next;
            textStale_ = false;
            fillBlocks_ = static_cast<int>(*feeds) + 1;
            fillUndo_ = document()->isUndoRedoEnabled();
            document()->setUndoRedoEnabled(false);
            fillAt_ = 0;
            painter_->setFillLength(next.size());
            fillTo(std::clamp<qsizetype>(offset, 0, next.size()) + kEditorTextFirstPart);
            if (*fillAt_ < next.size()) fillTimer_->start();
            else endFill();
        } else if (!next.isEmpty()) {
            textStale_ = true;  // not followed edit by edit: taken whole below
            // Straight into the document: the widget's own setPlainText
            // makes a second pass over every character to set its format.
            document()->setPlainText(next);
            // The kept text is the one just put in, unless the document read
            // some of it as breaks: then it is read back when asked for.
            if (editorTextLineFeedsKept(next) && next.size() == document()->characterCount() - 1) {
                text_ = next;
                textStale_ = false;
            }
        }
    } else if (const auto edit = MinimalReplacement::between(text(), next)) {
        QTextCursor cursor(document());
        cursor.setPosition(static_cast<int>(edit->from));
        cursor.setPosition(static_cast<int>(edit->from + edit->removed), QTextCursor::KeepAnchor);
        cursor.insertText(edit->inserted);
    }
    applying_ = false;
    setCaretOffset(offset, false);
    link_.editing = wasEditing;
    if (findWaitsForText_) applyPendingFind();
}

void EditorTextView::fillTo(qsizetype until) {
    const qsizetype from = *fillAt_;
    qsizetype to = std::min(until, text_.size());
    if (to < text_.size()) {
        // Through the end of that line, so no line shows cut; a very long
        // line is cut anyway, though never inside a surrogate pair.
        const QStringView ahead = QStringView(text_).sliced(to, std::min(kFillPiece, text_.size() - to));
        const qsizetype lineEnd = ahead.indexOf(QLatin1Char('\n'));
        if (lineEnd >= 0) to += lineEnd + 1;
        else if (text_.at(to).isLowSurrogate()) ++to;
    }
    if (to <= from) return;
    const bool wasApplying = applying_;
    applying_ = true;
    fillInserting_ = true;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // Lines going in below the screen change nothing on it: the view only
    // hears that the text grew, which moves the scroll bar, instead of
    // painting the screen anew for every part.
    const bool below =
        from > 0 && blockBoundingGeometry(end.block()).translated(contentOffset()).top() > viewport()->height();
    const bool wasBlocked = below && layout->blockSignals(true);
    end.insertText(text_.sliced(from, to - from));
    if (below) {
        layout->blockSignals(wasBlocked);
        Q_EMIT layout->documentSizeChanged(layout->documentSize());
    }
    fillInserting_ = false;
    applying_ = wasApplying;
    fillAt_ = to;
}

void EditorTextView::fillNext() {
    if (!fillAt_) return;
    fillTo(*fillAt_ + kFillPiece);
    if (*fillAt_ < text_.size()) fillTimer_->start();
    else endFill();
}

void EditorTextView::finishFilling() {
    if (!fillAt_) return;
    fillTo(text_.size());
    endFill();
}

void EditorTextView::endFill() {
    fillTimer_->stop();
    fillAt_.reset();
    document()->setUndoRedoEnabled(fillUndo_);
    painter_->setFillLength(0);
    if (ruler_) ruler_->fit(true);
    if (restoringScroll_) restoreScroll();
}

std::pair<int, bool> EditorTextView::rulerLines() const {
    if (fillAt_) return {fillBlocks_, text_.endsWith(QLatin1Char('\n'))};
    return {document()->blockCount(), document()->lastBlock().length() <= 1};
}

qsizetype EditorTextView::caretOffset() const { return textCursor().position(); }

void EditorTextView::setCaretOffset(qsizetype offset, bool reveal) {
    // A place past the part in (or at its end, which the next part would
    // push along) needs the whole text.
    if (fillAt_ && offset >= *fillAt_) finishFilling();
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(EditorPlacement::caret(offset, document()->characterCount() - 1)));
    setTextCursor(cursor);
    if (reveal) revealSelection();
}

void EditorTextView::placeCaret(qsizetype offset, bool focus, bool reveal) {
    setCaretOffset(offset, false);
    QTimer::singleShot(0, this, [this, focus, reveal] {
        if (reveal) revealSelection();
        if (focus) setFocus(Qt::OtherFocusReason);
    });
}

void EditorTextView::revealSelection() {
    ensureCursorVisible();
    QScrollBar* across = horizontalScrollBar();
    if (across->value() <= 0) return;
    QTextCursor end = textCursor();
    end.setPosition(end.selectionEnd());
    if (cursorRect(end).right() + across->value() + 24 <= viewport()->width()) across->setValue(0);
}

void EditorTextView::setCaret(EditorCaret* caret) {
    if (link_.caret == caret) return;
    if (link_.caret) disconnect(link_.caret, nullptr, this, nullptr);
    link_.caret = caret;
    if (!link_.caret) return;
    // A reveal request (a jump back through the places, a new card asking
    // for the keys) focuses the text and shows the caret.
    connect(link_.caret, &EditorCaret::requestChanged, this, &EditorTextView::applyPendingMove);
    connect(link_.caret, &EditorCaret::keysRequested, this, &EditorTextView::takeKeysIfWanted);
    takeKeysIfWanted();
    // A request made before this view was built waits for its owner's update.
    if (link_.caret->pending()) return;
    const bool remembered = memory_ && EditorPlacement::restores(memory_->origin);
    const bool wasEditing = link_.editing;
    link_.editing = true;  // placing the caret is no move of the user's
    setCaretOffset(link_.caret->offset(), !remembered);
    link_.editing = wasEditing;
}

EditorCaret* EditorTextView::caret() const { return link_.caret; }

void EditorTextView::takeKeysIfWanted() {
    if (!link_.caret || !link_.caret->keysWanted() || !isVisible()) return;
    // After the panel that opened the card has closed and handed the focus
    // back. The wish is the card's until a shown view of it takes the keys:
    // a card brought forward from the split column is built anew in the
    // main one meanwhile, and the new view takes them as it shows.
    QTimer::singleShot(0, this, [view = QPointer<EditorTextView>(this)] {
        if (!view || !view->isVisible() || !view->link_.caret || !view->link_.caret->keysWanted()) return;
        view->link_.caret->setKeysWanted(false);
        view->takeKeysPastPanels();
    });
}

void EditorTextView::takeKeysPastPanels() {
    disconnect(afterPanel_);
    if (!editorTextViewPanelHoldsKeys(window())) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // The panel shows over the cards with its caret: keys typed now are its,
    // never this text's hidden under it. Once it lets them go they come here,
    // unless something took them meanwhile (a hit it opened shows its card).
    afterPanel_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (editorTextViewPanelHoldsKeys(window())) return;
        disconnect(afterPanel_);
        QTimer::singleShot(0, this, [view = QPointer<EditorTextView>(this), now = QPointer<QWidget>(now)] {
            if (view && view->isVisible() && QApplication::focusWidget() == now.data())
                view->setFocus(Qt::OtherFocusReason);
        });
    });
}

void EditorTextView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    takeKeysIfWanted();
}

void EditorTextView::applyPendingMove() {
    if (!link_.caret || !link_.caret->pending()) return;
    link_.caret->setPending(false);
    restoringScroll_ = false;
    // A reveal that comes while a panel is open over the cards (a definition
    // whose text came in after Ctrl+K) leaves that panel its keys.
    takeKeysPastPanels();
    setCaretOffset(link_.caret->offset(), true);
    // An opened definition selects its name and shows it in the upper third.
    const auto length = RevealSelection::take(link_.caret);
    if (length && *length > 0) {
        const qsizetype start = std::clamp<qsizetype>(link_.caret->offset(), 0, text().size());
        QTextCursor selection(document());
        selection.setPosition(int(start));
        selection.setPosition(int(start + std::min<qsizetype>(*length, text().size() - start)),
                              QTextCursor::KeepAnchor);
        setTextCursor(selection);
        QTimer::singleShot(0, this, [view = QPointer<EditorTextView>(this)] {
            if (view) view->scrollCaretToUpperThird();
        });
    }
    applyPendingFind();
}

void EditorTextView::applyPendingFind() {
    // A new card's view may carry out the reveal before its text is in.
    findWaitsForText_ = link_.caret && document()->isEmpty();
    if (!link_.caret || findWaitsForText_) return;
    const std::optional<QString> find = link_.caret->takeFind();
    if (!find) return;
    findBar_->open(false, *find);
    findBar_->findNext(false);
}

void EditorTextView::scrollCaretToUpperThird() {
    // Lines are the scroll unit: put the caret's line a third of the way down.
    const int line = textCursor().block().firstLineNumber();
    const QRect box = cursorRect();
    const int visibleLines = std::max(1, viewport()->height() / std::max(1, box.height()));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(line - visibleLines / 3, bar->minimum(), bar->maximum()));
}

void EditorTextView::attachScrollMemory(std::shared_ptr<ScrollMemory> memory) {
    memory_ = std::move(memory);
    if (!memory_ || !EditorPlacement::restores(memory_->origin)) return;
    restoringScroll_ = true;
    restoreScroll();
    // A text whose layout is not there yet gets a second try on the next turn.
    if (restoringScroll_) QTimer::singleShot(0, this, [this] { restoreScroll(); });
}

void EditorTextView::restoreScroll() {
    if (!restoringScroll_ || !memory_ || !memory_->origin) return;
    const int origin = *memory_->origin;
    QScrollBar* bar = verticalScrollBar();
    if (origin > bar->maximum() && bar->maximum() < document()->blockCount() - 1) return;  // not laid out yet
    bar->setValue(origin);
    restoringScroll_ = false;
}

const SQLStatements::Index& EditorTextView::statements() {
    const QString now = text();
    if (!observingEdits_) {
        observingEdits_ = true;
        statementIndex_.reset();
    }
    statementIndex_.update(editorTextUnits(now));
    return statementIndex_;
}

void EditorTextView::setStatementDialect(SQLDialect dialect) { statementIndex_.setDialect(dialect); }

void EditorTextView::documentChanged(int position, int removed, int added) {
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype delta = length - knownLength_;
    knownLength_ = length;
    if (fillInserting_) return;  // a part of the kept text going in is no edit of it
    if (fillAt_ || textStale_ || !formatOnly(position, removed, added)) charactersChanged_ = true;
    if (fillAt_) {
        // An edit straight to the document while filling changes the part
        // already in; the rest still follows it.
        if (!followEdit(position, removed, added)) {
            const QString rest = text_.sliced(*fillAt_);
            text_ = documentText();
            fillAt_ = text_.size();
            text_ += rest;
        }
    } else if (!textStale_ && !followEdit(position, removed, added)) {
        textStale_ = true;
    }
    if (!applying_) {
        link_.editing = true;
        QTimer::singleShot(0, this, [this] { link_.editing = false; });
    }
    if (!observingEdits_ || !statementIndex_.length()) return;
    const auto at = static_cast<std::size_t>(std::clamp<qsizetype>(position, 0, length));
    const auto size = static_cast<std::size_t>(std::clamp<qsizetype>(added, 0, length - static_cast<qsizetype>(at)));
    statementIndex_.noteEdit(SQLRange{at, size}, static_cast<std::ptrdiff_t>(delta));
}

void EditorTextView::selectionChangedHere() {
    const QTextCursor cursor = textCursor();
    if (link_.caret) {
        // Every line feed of the text is a block break of the document, so
        // the block number is the line, found without reading the text.
        QTextCursor start(document());
        start.setPosition(cursor.selectionStart());
        link_.caret->moveOnLine(cursor.selectionStart(), start.blockNumber(), link_.editing);
    }
    Q_EMIT selectionMoved(cursor.selectionStart(), cursor.selectionEnd());
    updateTint();
    if (ruler_) ruler_->update();
}

std::optional<QRectF> EditorTextView::currentLineRect() const {
    if (!focused_ || textCursor().hasSelection()) return std::nullopt;
    const QTextBlock block = textCursor().block();
    if (!block.isValid()) return std::nullopt;
    const QRectF r = blockBoundingGeometry(block).translated(contentOffset());
    // The block's lines only: the last block's rectangle also holds the
    // document's bottom margin.
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return QRectF(0, r.top(), viewport()->width(), r.height());
    const QTextLine first = layout->lineAt(0);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    return QRectF(0, r.top() + first.y(), viewport()->width(), last.y() + last.height() - first.y());
}

void EditorTextView::updateTint() {
    std::optional<QRectF> band = currentLineRect();
    if (band) band->translate(-contentOffset());  // kept in content coordinates, so scrolling moves it
    if (band == tinted_) return;
    const QPointF offset = contentOffset();
    if (tinted_) viewport()->update(tinted_->translated(offset).toAlignedRect());
    if (band) viewport()->update(band->translated(offset).toAlignedRect());
    tinted_ = band;
    if (ruler_) ruler_->update();
}

void EditorTextView::paintEvent(QPaintEvent* event) {
    if (const auto band = currentLineRect()) {
        QPainter painter(viewport());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillRect(*band & QRectF(event->rect()), Palette::color(PaletteRole::EditorHighlight, this));
    }
    QPlainTextEdit::paintEvent(event);
}

void EditorTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    tinted_.reset();  // the next caret move paints the band anew
    refitMargins();
}

void EditorTextView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    focused_ = true;
    updateTint();
}

void EditorTextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A completion list opening over the text hands its keys back here: the
    // text keeps its band.
    if (event->reason() == Qt::PopupFocusReason) return;
    focused_ = false;
    updateTint();
}

void EditorTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) painter_->setDark(Palette::isDark(this));
}

std::optional<EditorCommand> EditorTextView::commandOf(const QKeyEvent& press) const {
    const Qt::KeyboardModifiers held = press.modifiers() & ~Qt::KeypadModifier;
    return EditorCommands::commandFor(KeyPress::chordOf(press), press.nativeScanCode(), held == Qt::ControlModifier);
}

bool EditorTextView::event(QEvent* event) {
    // The user's keys go into the whole text.
    if (fillAt_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) finishFilling();
    // The editor's own keys win over a window shortcut on the same chord.
    if (event->type() == QEvent::ShortcutOverride && commandOf(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

bool EditorTextView::viewportEvent(QEvent* event) {
    // So do clicks, drops and the context menu's edits.
    if (fillAt_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::Drop: finishFilling(); break;
            default: break;
        }
    }
    return QPlainTextEdit::viewportEvent(event);
}

void EditorTextView::keyPressEvent(QKeyEvent* event) {
    if (const auto command = commandOf(*event)) {
        if (!event->isAutoRepeat() || *command == EditorCommand::FindNext || *command == EditorCommand::FindPrevious)
            runCommand(*command);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void EditorTextView::runCommand(EditorCommand command) {
    finishFilling();
    const QTextCursor cursor = textCursor();
    const auto seed = [&] {
        return EditorCommands::selectionAsFindText(text(), cursor.selectionStart(), cursor.selectionEnd());
    };
    switch (command) {
        case EditorCommand::Find: findBar_->open(false, seed()); break;
        case EditorCommand::Replace: findBar_->open(!isReadOnly(), seed()); break;
        case EditorCommand::FindNext: findBar_->findNext(false); break;
        case EditorCommand::FindPrevious: findBar_->findNext(true); break;
        case EditorCommand::GoToLine: askGoToLine(); break;
        case EditorCommand::Comment: toggleComment(); break;
    }
}

// Out of line: the prompt's type is only forward-declared in the header.
PartPromptSheet* EditorTextView::goToLinePrompt() const { return goToLine_; }

void EditorTextView::askGoToLine() {
    if (goToLine_) {
        goToLine_->raise();
        return;
    }
    const QString now = text();
    const PartPromptSheet::Prompt prompt{QStringLiteral("Go to Line"), QStringLiteral("Line"), GoToLine::message(now),
                                         QStringLiteral("Go"), true};
    const QString line = QString::number(now.left(textCursor().selectionStart()).count(QLatin1Char('\n')) + 1);
    auto input = std::make_shared<QString>(line);
    goToLine_ = new PartPromptSheet(
        prompt, [line] { return line; }, [input](const QString& typed) { *input = typed; },
        [this, input] { goToLine(*input); }, this);
    goToLine_->setAttribute(Qt::WA_DeleteOnClose);
    goToLine_->open();
}

bool EditorTextView::goToLine(const QString& input) {
    const auto offset = GoToLine::offset(input, text());
    if (!offset) return false;
    restoringScroll_ = false;
    // A line out of sight is shown in the upper third, with the text that
    // follows it, not on the last row the smallest scroll would give.
    QTextCursor target(document());
    target.setPosition(int(std::clamp<qsizetype>(*offset, 0, document()->characterCount() - 1)));
    const QRect box = cursorRect(target);
    const bool inSight = box.top() >= 0 && box.bottom() <= viewport()->height();
    setCaretOffset(*offset, true);
    // One turn later, once the prompt that asked has closed and given the
    // window back.
    QTimer::singleShot(0, this, [this, inSight] {
        setFocus(Qt::OtherFocusReason);
        if (!inSight) scrollCaretToUpperThird();
        revealSelection();
    });
    return true;
}

bool EditorTextView::toggleComment() {
    finishFilling();
    if (isReadOnly()) {
        QApplication::beep();
        return false;
    }
    const QTextCursor now = textCursor();
    const auto edit = CommentToggle::of(text(), now.selectionStart(), now.selectionEnd(), commentLanguage_);
    if (!edit) {
        QApplication::beep();
        return false;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(edit->from));
    cursor.setPosition(static_cast<int>(edit->from + edit->removed), QTextCursor::KeepAnchor);
    cursor.insertText(edit->replacement);
    cursor.endEditBlock();
    QTextCursor selected(document());
    selected.setPosition(static_cast<int>(edit->selectionStart));
    selected.setPosition(static_cast<int>(edit->selectionEnd), QTextCursor::KeepAnchor);
    setTextCursor(selected);
    ensureCursorVisible();
    return true;
}

}  // namespace tolvan::ui
