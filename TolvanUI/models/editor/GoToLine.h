#pragma once
// The editor's "Go to Line" prompt: its informative text, the place its
// input names, and the keys that open it. Input is "line" or "line:column",
// both counted from 1. Offsets are QString (UTF-16) indices, as the editor's
// caret counts them; the column counts code points, so a character outside
// the Basic Multilingual Plane is one column and the caret never lands
// inside its surrogate pair. Pure functions; any thread.

#include <optional>

#include <QLocale>
#include <QString>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {

struct GoToLine {
    GoToLine() = delete;

    static constexpr const char* kCommand = "editor.goToLine";

    // "Line 1 to <count>. Line:column works too.", the count in `locale`
    // with grouping separators; an empty text has one line.
    static QString message(const QString& text, const QLocale& locale = QLocale());
    // None when the line is missing, not a whole number or below 1. A line
    // past the last goes to the end of the text; a column past its line
    // stops after the line's line feed, never past the text.
    static std::optional<qsizetype> offset(const QString& input, const QString& text);
    // Whether a key press opens the prompt: the chords the keymap binds to
    // the go-to-line command.
    static bool opensOn(const KeyChord& chord);
};

}  // namespace tolvan::ui
