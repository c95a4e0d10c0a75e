#pragma once
// Where an editor puts its caret and its scroll position: offsets and
// requested ranges clamped into the text, the caret a new model text keeps,
// and whether a remembered scroll position is worth restoring. Offsets are
// QString (UTF-16) indices. Pure functions; any thread.

#include <optional>
#include <utility>

#include <QtGlobal>

namespace tolvan::ui {

struct EditorPlacement {
    EditorPlacement() = delete;

    // An offset clamped into 0...length.
    static qsizetype caret(qsizetype offset, qsizetype length);
    // A requested range as the editor selects it: the start at most the
    // length, the length at most what remains after it. (start, end).
    static std::pair<qsizetype, qsizetype> selection(qsizetype location, qsizetype length, qsizetype textLength);
    // A remembered origin is restored only when there is one other than the top.
    static bool restores(const std::optional<int>& origin);
};

}  // namespace tolvan::ui
