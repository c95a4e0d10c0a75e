/*
 * Turns a selection in a QString into one comment-toggling edit. It orders and clamps the two
 * ends, asks LineComment for the style at the start, and lets LineComment::toggle work out the
 * edit. Nothing is applied here; the caller gets offsets and text.
 */
#include "TolvanUI/models/editor/CommentToggle.h"

#include <algorithm>
#include <string_view>

#include "TolvanCore/highlight/LineComment.h"

namespace tolvan::ui {

std::optional<CommentToggle> CommentToggle::of(const QString& text, qsizetype selectionStart, qsizetype selectionEnd,
                                               SyntaxLanguage language) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    // The ends may arrive in either order: 9 and 4 in a text of 6 units give start 4 and end 6.
    const qsizetype start = std::clamp<qsizetype>(std::min(selectionStart, selectionEnd), 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(std::max(selectionStart, selectionEnd), 0, text.size());
    const auto style = LineComment::style(language, units, start);
    if (!style) return std::nullopt;
    const LineComment::Edit edit = LineComment::toggle(units, TextRange{start, end - start}, *style);
    const QString replacement =
        QString::fromUtf16(edit.replacement.data(), static_cast<qsizetype>(edit.replacement.size()));
    // An edit that would put back the same text counts as no edit.
    if (replacement == text.mid(edit.range.location, edit.range.length)) return std::nullopt;
    return CommentToggle{edit.range.location, edit.range.length, replacement, edit.selection.location,
                         edit.selection.end()};
}

}  // namespace tolvan::ui
