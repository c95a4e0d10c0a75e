#pragma once
// The text a grid cell draws for a value: short single-line values as they
// are; longer ones cut to their first 300 characters, and line breaks shown
// as "⏎ " so a row stays one line. Characters are user-perceived ones
// (grapheme clusters). Pure; any thread.

#include <string_view>

#include <QString>

namespace tolvan::ui {

class GridCellText {
public:
    static constexpr int kMaxCharacters = 300;
    // Appended to a value the box cut short.
    static QString cutMarker() { return QStringLiteral(" \u2026"); }

    static QString display(std::string_view value);
    static QString display(const QString& value);
    // The first `characters` grapheme clusters of a text.
    static QString leading(const QString& text, int characters);
    static bool isLineBreak(QChar c);
    static bool hasLineBreak(const QString& text);
};

}  // namespace tolvan::ui
