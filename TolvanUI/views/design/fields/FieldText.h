#pragma once
// Text in a one-line field that holds a ref or a commit hash: shown from
// its start, where a person reads it, whenever nobody is editing it; a ref
// with a parent mark ("<hash>^") from its end, so a commit's parent does not
// read as the commit. Qt leaves the text scrolled to the cursor, which
// setText puts at the end and typing leaves there. GUI thread only.

class QLineEdit;
class QString;

namespace tolvan::ui {

class FieldText {
public:
    // Sets `text` and shows its start (or its end, as above). The same text in a focused field is
    // left alone, so the caret stays where the person put it.
    static void show(QLineEdit& field, const QString& text);
    // From now on the field shows its start (or end) again each time it loses the
    // focus, except to a popup of its own (its completions, a menu).
    static void showStartWhenLeft(QLineEdit& field);
};

}  // namespace tolvan::ui
