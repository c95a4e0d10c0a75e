#pragma once
// Text the program puts into a one-line field, such as a ref or a commit
// hash: shown from its start, where a person reads it, rather than scrolled
// to its end, where QLineEdit leaves the cursor after setText. GUI thread
// only.

class QLineEdit;
class QString;

namespace tolvan::ui {

class FieldText {
public:
    // Sets `text` and shows its start. The same text in a focused field is
    // left alone, so the caret stays where the person put it.
    static void show(QLineEdit& field, const QString& text);
};

}  // namespace tolvan::ui
