/*
 * Converts a note's own text to the form its editor shows and carries an edit back. shown writes
 * each line break as one separator, so "\r\n" shrinks by one character and positions in the two
 * texts can differ. edited finds the changed stretch in the shown text, maps its ends back through
 * noteUnitStarts and replaces only that stretch, so mixed line endings outside it survive.
 */
#include "TolvanUI/models/note/NoteEditText.h"

#include <algorithm>
#include <vector>

namespace tolvan::ui {
namespace {

// The editor also breaks paragraphs at the frame marks U+FDD0 and U+FDD1.
bool noteBreaksLine(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(NoteEditText::kSeparator) || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Where each character of the shown text starts in the note's text, plus
// the note's end: "\r\n" is one shown character.
std::vector<qsizetype> noteUnitStarts(const QString& text) {
    std::vector<qsizetype> starts;
    starts.reserve(static_cast<std::size_t>(text.size()) + 1);
    // "a\r\nb" gives 0, 1, 3 and 4: "\r\n" counts once, and the last entry is the end.
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    }
    starts.push_back(text.size());
    return starts;
}

QString noteFromShown(QStringView shown, const QString& ending) {
    QString out;
    out.reserve(shown.size());
    for (const QChar c : shown) {
        if (c == QChar(NoteEditText::kSeparator)) out += ending;
        else out += c;
    }
    return out;
}

}  // namespace

QString NoteEditText::shown(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!noteBreaksLine(c)) {
            out += c;
            continue;
        }
        out += QChar(kSeparator);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    }
    return out;
}

QString NoteEditText::lineEnding(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
        if (noteBreaksLine(text[i])) return QStringLiteral("\n");
    }
    return QStringLiteral("\n");
}

QString NoteEditText::edited(const QString& text, const QString& before, const QString& after) {
    const QString ending = lineEnding(text);
    // The positions worked out below hold only while `before` matches the text; otherwise the
    // whole text is rebuilt.
    if (shown(text) != before) return noteFromShown(after, ending);
    // The edit is what lies between the common start and the common end.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    // Stops short of the head, so no character counts twice: "aa" to "aaa" has head 2 and tail 0
    // and inserts one "a".
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    const std::vector<qsizetype> starts = noteUnitStarts(text);
    const qsizetype cutFrom = starts[static_cast<std::size_t>(head)];
    const qsizetype cutTo = starts[static_cast<std::size_t>(before.size() - tail)];
    // With | as the separator, "a\r\nb" edited from "a|b" to "a|x|b" has head 2 and tail 1; both
    // cuts fall at 3, and "x|" goes in as "x\r\n".
    return text.left(cutFrom) + noteFromShown(QStringView(after).mid(head, after.size() - tail - head), ending) +
           text.mid(cutTo);
}

}  // namespace tolvan::ui
