#pragma once
// Making outside text (device names, statements, write summaries) safe and
// short enough to show in a row or a menu item: control and bidi characters
// out, white space collapsed, cut at a whole user-perceived character with
// "…". Pure functions.

#include <QString>

namespace tolvan::ui {

struct DisplayText {
    DisplayText() = delete;

    // Drops control characters (line breaks included) and the characters that
    // reorder text (bidi embeddings, overrides, isolates and marks), which
    // could make a name read as something else.
    static QString withoutControls(const QString& text);
    // Every run of white space and control characters becomes one space; the
    // ends are trimmed.
    static QString collapsed(const QString& text);
    // At most `limit` grapheme clusters: a longer text keeps `limit` - 1 of
    // them and ends in "…".
    static QString cut(const QString& text, int limit);

    // A device name as rows and buttons show it.
    static constexpr int kNameLimit = 40;
    static QString deviceName(const QString& name);
};

}  // namespace tolvan::ui
