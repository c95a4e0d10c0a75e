/*
 * Keeps a card's caret offset and line in step, both when the editor reports a move and when a
 * position is asked for. Reported moves can reach the jump handler; reveal sets the caret itself
 * and does not call it.
 */
#include "TolvanUI/models/workspace/EditorCaret.h"

#include <algorithm>
#include <string_view>

#include "TolvanCore/workspace/Place.h"

namespace tolvan::ui {
namespace {

std::int64_t caretLineAt(std::int64_t offset, const QString& text) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    return Place::lineIndex(offset, units);
}

}  // namespace

void EditorCaret::move(std::int64_t offset, const QString& text, bool editing) {
    moveOnLine(offset, caretLineAt(offset, text), editing);
}

void EditorCaret::moveOnLine(std::int64_t offset, std::int64_t line, bool editing) {
    // Copied before the fields change, since the jump test and the handler both need the old
    // place.
    const Spot from{offset_, line_};
    offset_ = offset;
    line_ = line;
    if (editing) return;
    if (!Place::isJump(from.line, line_)) return;
    if (onJump_) onJump_(from, Spot{offset_, line_});
}

void EditorCaret::requestKeys() {
    keysWanted_ = true;
    Q_EMIT keysRequested();
}

void EditorCaret::reveal(std::int64_t offset, const QString& text) {
    const std::int64_t clamped = std::clamp<std::int64_t>(offset, 0, text.size());
    offset_ = clamped;
    line_ = caretLineAt(clamped, text);
    // Ids run 1, 2, 3, so revealing offset 40 twice gives two unequal requests.
    request_ = Reveal{request_ ? request_->id + 1 : 1, clamped};
    // An editor may carry the request out inside the signal and clear
    // `pending`; it must find the whole request in place by then.
    pending_ = true;
    Q_EMIT requestChanged();
}

}  // namespace tolvan::ui
