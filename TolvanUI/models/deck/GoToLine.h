#pragma once
// The code editor's "Go to Line" prompt: its message and the text offset an
// input such as "12" or "12:5" names. Offsets are QString (UTF-16) indices.
// Pure functions; any thread.

#include <optional>

#include <QString>

namespace tolvan::ui {

class GoToLine {
public:
    // "Line 1 to <count>. Line:column works too.", the count with grouping.
    static QString message(const QString& text);
    // None for an input that names no line (0, negative, not a number).
    static std::optional<qsizetype> offset(const QString& input, const QString& text);
};

}  // namespace tolvan::ui
