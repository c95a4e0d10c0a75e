#include "TolvanUI/views/deck/CodeEditor.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "TolvanUI/models/editor/GoToLine.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/PartPromptSheet.h"
#include "TolvanUI/views/shell/AppKeyFilter.h"

namespace tolvan::ui {

namespace {

bool opensGoToLine(const QKeyEvent& press) {
    const auto chord = AppKeyFilter::chordOf(press);
    return chord && GoToLine::opensOn(*chord);
}

}  // namespace

class CodeEditorGutter : public QWidget {
public:
    explicit CodeEditorGutter(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintGutter(event); }

private:
    CodeEditor* editor_;
};

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    gutter_ = new CodeEditorGutter(this);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(4);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    setWraps(true);
    setEditorFont(EditorFontChoices::normalised(QString(), 0));

    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::refitGutter);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (settingText_) return;
        editing_ = true;
        QTimer::singleShot(0, this, [this] { editing_ = false; });
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (caret_ && !settingText_) caret_->move(textCursor().selectionStart(), toPlainText(), editing_);
    });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!settingText_) Q_EMIT textEdited(toPlainText());
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (memory_ && !restoring_ && isVisible()) memory_->origin = value;
    });
}

bool CodeEditor::setEditorFont(const EditorFontChoices& spec) {
    const EditorFontChoices normal = EditorFontChoices::normalised(spec.family, spec.size);
    if (normal == font_) return false;
    font_ = normal;
    const QFont font = EditorFont::font(font_);
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    refitGutter();
    return true;
}

void CodeEditor::setWraps(bool wraps) {
    setLineWrapMode(wraps ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CodeEditor::setEditable(bool editable) {
    if (isReadOnly() == !editable) return;
    setReadOnly(!editable);
}

void CodeEditor::setCodeText(const QString& text, qsizetype caret) {
    if (toPlainText() == text) return;
    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
    setCaretOffset(caret, false);
}

qsizetype CodeEditor::caretOffset() const { return textCursor().position(); }

void CodeEditor::setCaretOffset(qsizetype offset, bool reveal) {
    QTextCursor cursor = textCursor();
    const int end = document()->characterCount() - 1;
    cursor.setPosition(static_cast<int>(std::clamp<qsizetype>(offset, 0, std::max(0, end))));
    setTextCursor(cursor);
    if (reveal) ensureCursorVisible();
}

void CodeEditor::setCaret(EditorCaret* caret) {
    if (caret_ == caret) return;
    caret_ = caret;
    if (!caret_ || caret_->pending()) return;
    const bool remembered = memory_ && memory_->origin;
    settingText_ = true;  // placing the caret is no move of the user's
    setCaretOffset(caret_->offset(), !remembered);
    settingText_ = false;
}

void CodeEditor::applyPendingMove() {
    if (!caret_ || !caret_->pending()) return;
    caret_->setPending(false);
    restoring_ = false;
    setFocus(Qt::OtherFocusReason);
    setCaretOffset(caret_->offset(), true);
}

bool CodeEditor::event(QEvent* event) {
    // The editor's own key wins over a window shortcut on the same chord.
    if (event->type() == QEvent::ShortcutOverride && opensGoToLine(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    if (opensGoToLine(*event)) {
        if (!event->isAutoRepeat()) askGoToLine();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Out of line: the prompt's type is only forward-declared in the header.
PartPromptSheet* CodeEditor::goToLinePrompt() const { return goToLine_; }

void CodeEditor::askGoToLine() {
    if (goToLine_) {
        goToLine_->raise();
        return;
    }
    const PartPromptSheet::Prompt prompt{QStringLiteral("Go to Line"), QStringLiteral("Line"),
                                         GoToLine::message(toPlainText()), QStringLiteral("Go"), true};
    auto input = std::make_shared<QString>();
    goToLine_ = new PartPromptSheet(
        prompt, [] { return QString(); }, [input](const QString& text) { *input = text; },
        [this, input] { goToLine(*input); }, this);
    goToLine_->setAttribute(Qt::WA_DeleteOnClose);
    goToLine_->open();
}

bool CodeEditor::goToLine(const QString& input) {
    const auto offset = GoToLine::offset(input, toPlainText());
    if (!offset) return false;
    setCaretOffset(*offset, true);
    // One turn later, once the prompt that asked has closed and given the
    // window back.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        ensureCursorVisible();
    });
    return true;
}

void CodeEditor::attachScrollMemory(std::shared_ptr<ScrollMemory> memory) {
    memory_ = std::move(memory);
    if (!memory_ || !memory_->origin || *memory_->origin == 0) return;
    restoring_ = true;
    verticalScrollBar()->setValue(*memory_->origin);
    restoring_ = false;
}

void CodeEditor::setGutterRuns(const std::optional<GutterRuns>& runs) {
    if (runs == runs_) return;
    runs_ = runs;
    refitGutter();
}

int CodeEditor::gutterWidth() const {
    const int digits = QString::number(std::max(1, blockCount())).size();
    const int runMark = runs_ && !runs_->lines.empty() ? 14 : 0;
    return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits) + runMark;
}

void CodeEditor::refitGutter() {
    ++gutterFits_;
    setViewportMargins(gutterWidth(), 0, 0, 0);
    gutter_->update();
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    gutter_->setGeometry(area.left(), area.top(), gutterWidth(), area.height());
}

void CodeEditor::paintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    QColor muted = palette().color(QPalette::WindowText);
    muted.setAlphaF(0.4);
    painter.setPen(muted);
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible()) {
            painter.drawText(0, static_cast<int>(top), gutter_->width() - 6, lineHeight, Qt::AlignRight,
                             QString::number(number));
            if (runs_ && runs_->lines.contains(number)) {
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(palette().color(QPalette::Highlight));
                const QPointF tip(6, top + lineHeight / 2.0);
                const QPointF triangle[3] = {tip + QPointF(-3, -4), tip + QPointF(-3, 4), tip + QPointF(4, 0)};
                painter.drawPolygon(triangle, 3);
                painter.restore();
            }
        }
        top += blockBoundingRect(block).height();
        block = block.next();
        ++number;
    }
}

}  // namespace tolvan::ui
