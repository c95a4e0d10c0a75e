#pragma once
// The comment toggle of a code view in QString terms: the lines the
// selection touches, commented or uncommented in the comment syntax that
// applies at the selection's start, as one replacement plus the selection
// to show afterwards. Pure function; any thread.

#include <optional>

#include <QString>

#include "TolvanCore/text/SyntaxLanguage.h"

namespace tolvan::ui {

struct CommentToggle {
    qsizetype from = 0;
    qsizetype removed = 0;
    QString replacement;
    qsizetype selectionStart = 0;  // in the text after the replacement
    qsizetype selectionEnd = 0;

    bool operator==(const CommentToggle&) const = default;

    // None when the language has no comment syntax there or nothing changes.
    static std::optional<CommentToggle> of(const QString& text, qsizetype selectionStart, qsizetype selectionEnd,
                                           SyntaxLanguage language);
};

}  // namespace tolvan::ui
