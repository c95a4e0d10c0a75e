/*
 * Answers questions about the editor from Qt's text layout: a point becomes a character offset, a
 * range becomes a screen box, and a link becomes an extra selection. The view is held by a guarded
 * pointer, so once the editor is gone the methods give null, an empty text, none or 0, or do
 * nothing.
 */
#include "TolvanUI/views/definitions/EditorDefinitionHost.h"

#include <QTextBlock>
#include <QTextLayout>

#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

namespace {
// text() returns a reference, so it needs a lasting string to refer to when there is no view.
const QString kEditorDefinitionHostEmpty;
}

QWidget* EditorDefinitionHost::pointerWidget() const { return view_ ? view_->viewport() : nullptr; }
QWidget* EditorDefinitionHost::keyWidget() const { return view_; }
const QString& EditorDefinitionHost::text() const { return view_ ? view_->text() : kEditorDefinitionHostEmpty; }

std::optional<qsizetype> EditorDefinitionHost::indexAt(const QPoint& point) const {
    if (!view_ || !view_->viewport()->rect().contains(point)) return std::nullopt;
    // This gives the nearest position even for a point beside or below the text, so the block is
    // just a candidate that the checks below confirm or reject.
    const QTextCursor near = view_->cursorForPosition(point);
    const QTextBlock block = near.block();
    // A block's length counts its separator, so 1 means an empty line.
    if (!block.isValid() || block.length() <= 1 || !block.layout()) return std::nullopt;
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0) return std::nullopt;
    // The block's origin on screen, from where its first character stands.
    QTextCursor start(block);
    const QRect first = view_->cursorRect(start);
    const QTextLine line0 = layout->lineAt(0);
    // cursorRect already includes scrolling. If the first character stands at x 44 and the line
    // puts it at 4, the block starts at 40.
    const QPointF origin(first.left() - line0.cursorToX(0), first.top() - line0.y());
    const QPointF inBlock = QPointF(point) - origin;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height()) continue;
        if (inBlock.x() < line.x() || inBlock.x() >= line.x() + line.naturalTextWidth()) return std::nullopt;
        // Asks for the character under the point, not the nearest gap: far right on character 5
        // still gives 5, not 6.
        const int at = line.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
        if (at < line.textStart() || at >= line.textStart() + line.textLength()) return std::nullopt;
        // The layout counts from the block's start: 7 in a block at 120 is offset 127.
        return qsizetype(block.position() + at);
    }
    return std::nullopt;
}

std::optional<QRect> EditorDefinitionHost::globalRect(const TextRange& range) const {
    if (!view_) return std::nullopt;
    QTextCursor cursor(view_->document());
    // The count includes the final separator, so the last valid position is one less. Clamping
    // keeps a range from an older, longer text within the document.
    const int size = view_->document()->characterCount() - 1;
    cursor.setPosition(std::clamp<int>(int(range.location), 0, size));
    QRect box = view_->cursorRect(cursor);
    cursor.setPosition(std::clamp<int>(int(range.end()), 0, size));
    const QRect end = view_->cursorRect(cursor);
    // When the range ends on another line, the box stays at its start, since a union would cover
    // text outside the range.
    if (end.top() == box.top()) box = box.united(end);
    return QRect(view_->viewport()->mapToGlobal(box.topLeft()), box.size());
}

qsizetype EditorDefinitionHost::caret() const { return view_ ? view_->caretOffset() : 0; }

void EditorDefinitionHost::placeCaret(qsizetype offset) {
    if (view_) view_->setCaretOffset(offset, false);
}

void EditorDefinitionHost::setLink(const std::optional<TextRange>& range) {
    if (!view_) return;
    QList<QTextEdit::ExtraSelection> selections;
    if (range) {
        QTextEdit::ExtraSelection link;
        link.cursor = QTextCursor(view_->document());
        link.cursor.setPosition(int(range->location));
        link.cursor.setPosition(int(range->end()), QTextCursor::KeepAnchor);
        const bool dark = Palette::isDark(view_);
        link.format.setFontUnderline(true);
        link.format.setForeground(dark ? QColor::fromRgbF(0.243, 0.902, 0.690) : QColor::fromRgbF(0.059, 0.612, 0.455));
        selections.append(link);
    }
    // Replaces the whole list of extra selections, so an empty one removes the earlier link.
    view_->setExtraSelections(selections);
}

}  // namespace tolvan::ui
