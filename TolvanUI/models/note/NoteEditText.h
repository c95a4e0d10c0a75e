#pragma once
// A note's text as its editor shows it, and the note's text after an edit
// in the editor. The editor keeps its text as paragraphs, so every line
// break of the note ("\r\n", "\r", "\n", U+2029) becomes one paragraph
// separator there, and reading its plain text back would also turn
// no-break spaces into spaces and U+2028 into "\n". Edits are therefore
// applied to the note's own text: only what the user changed changes, and
// each line break the user adds takes the note's line ending. Pure
// functions.

#include <QString>

namespace tolvan::ui {

class NoteEditText {
public:
    // The paragraph separator of the editor's text.
    static constexpr char16_t kSeparator = u'\u2029';

    // `text` with every line break as one separator: what the editor holds
    // for it.
    static QString shown(const QString& text);
    // The note's text after the editor's text went from `before` to `after`.
    // When `before` is not what `text` shows (the note changed elsewhere),
    // the editor's text wins, its separators written as the note's ending.
    static QString edited(const QString& text, const QString& before, const QString& after);
    // The note's line ending: that of its first line break, else "\n".
    static QString lineEnding(const QString& text);
};

}  // namespace tolvan::ui
