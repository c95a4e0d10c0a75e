/*
 * Keeps a text editor exactly as tall as its laid-out text and separates typing from text set by
 * code. Layout size changes drive the height, and a flag raised around setPlainText() silences the
 * edit signal.
 */
#include "TolvanUI/views/merge/FileMergeEditor.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace tolvan::ui {

FileMergeEditor::FileMergeEditor(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(5);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!setting_) Q_EMIT edited(toPlainText());
    });
    fitHeight();
}

void FileMergeEditor::showText(const QString& text) {
    // Setting the text again would move the caret to the start and drop the undo history.
    if (toPlainText() == text) return;
    // textChanged fires inside setPlainText(), so the flag has to be up before the call and down
    // after it.
    setting_ = true;
    setPlainText(text);
    setting_ = false;
}

QSize FileMergeEditor::sizeHint() const {
    // An empty editor still gets one line plus the 5 px document margin above and below: a 16 px
    // font gives at least 26.
    const int lines = std::max(1, QFontMetrics(font()).height());
    const int height = static_cast<int>(std::ceil(document()->size().height()));
    return {QTextEdit::sizeHint().width(), std::max(height, lines + 10)};
}

QSize FileMergeEditor::minimumSizeHint() const { return {40, sizeHint().height()}; }

void FileMergeEditor::fitHeight() {
    const int height = sizeHint().height();
    // Skipping an unchanged height avoids needless rounds of layout.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
}

}  // namespace tolvan::ui
