#pragma once
// A card model with a text caret (the file and query cards): back and
// forward put the caret back, and jumps inside the text are recorded as
// places. GUI thread only.

#include <QString>

namespace tolvan::ui {

class EditorCaret;

class CaretCard {
public:
    virtual ~CaretCard() = default;
    virtual EditorCaret& caret() = 0;
    // The text the caret points into: the file's text, the query's SQL.
    virtual QString caretText() const = 0;
};

}  // namespace tolvan::ui
