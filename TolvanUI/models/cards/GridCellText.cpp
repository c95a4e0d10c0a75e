/*
 * Turns a cell's value into one short line. The value is cut first and its line breaks are
 * replaced afterwards, so the cost of the replacement is bounded by the cut text, not the full
 * value.
 */
#include "TolvanUI/models/cards/GridCellText.h"

#include <QTextBoundaryFinder>

namespace tolvan::ui {

bool GridCellText::isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool GridCellText::hasLineBreak(const QString& text) {
    for (const QChar c : text)
        if (isLineBreak(c)) return true;
    return false;
}

QString GridCellText::leading(const QString& text, int characters) {
    // Fewer code units than the limit can only be fewer characters.
    if (text.size() <= characters) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int counted = 0;
    while (counted < characters && finder.toNextBoundary() >= 0) ++counted;
    // The finder's position is -1 once it has run past the end. 200 emoji of two code units each
    // pass the size check above but run out before 300, so the whole text returns.
    const qsizetype end = finder.position();
    return end < 0 ? text : text.left(end);
}

QString GridCellText::display(std::string_view value) {
    return display(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

// The marks come after the cut and do not count towards the limit: 300 characters with two "\n"
// among them give 302.
QString GridCellText::display(const QString& value) {
    if (value.size() <= kMaxCharacters && !hasLineBreak(value)) return value;
    QString cut = leading(value, kMaxCharacters);
    if (!hasLineBreak(cut)) return cut;
    // A "\r\n" pair is one character, so it becomes one mark.
    cut.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString shown;
    // Each mark is one code unit longer than the break it replaces, so 16 breaks fit without
    // growing the string.
    shown.reserve(cut.size() + 16);
    for (const QChar c : cut) {
        if (isLineBreak(c)) shown += QStringLiteral("\u23CE ");
        else shown += c;
    }
    return shown;
}

}  // namespace tolvan::ui
