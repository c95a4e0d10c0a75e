#pragma once
// What one editor view knows of the caret it serves: the caret of the card it
// shows, and whether the user's typing is moving the selection (true from a
// text change until the next turn of the event loop), so that typing never
// counts as a jump. GUI thread only.

#include <QPointer>

#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {

struct CaretLink {
    QPointer<EditorCaret> caret;
    bool editing = false;
};

}  // namespace tolvan::ui
