#pragma once
// The length to select after a caret's next reveal: left by what moves a
// caret onto a name (opening a definition), taken once by the editor that
// shows the caret, which selects that many characters from the caret's new
// place. Keyed by the caret, which the table only names. GUI thread only.

#include <cstdint>
#include <optional>

namespace tolvan::ui {

class EditorCaret;

namespace RevealSelection {

// A length of 0 or less leaves nothing to select.
void set(const EditorCaret* caret, std::int64_t length);
std::optional<std::int64_t> take(const EditorCaret* caret);

}  // namespace RevealSelection
}  // namespace tolvan::ui
