/*
 * Cleans and shortens text for display. The filters walk whole code points, so a surrogate pair is
 * judged and copied as one character, while the cut counts grapheme clusters. A device name is
 * cleaned and trimmed first, so dropped characters use up none of its limit.
 */
#include "TolvanUI/models/runtime/DisplayText.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace tolvan::ui {
namespace {

bool reordersText(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString DisplayText::withoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || reordersText(c)) continue;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString DisplayText::collapsed(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control || reordersText(c)) {
            // Stays false until something is written, which trims the start; a run at the end is
            // never written, since only a following character flushes it.
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) out.append(u' ');
        pendingSpace = false;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString DisplayText::cut(const QString& text, int limit) {
    if (limit <= 0) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype keepEnd = 0;  // end of the first limit - 1 clusters
    while (finder.toNextBoundary() != -1) {
        ++count;
        // For "abcd" with limit 3, keepEnd is 2 and the fourth cluster returns "ab…".
        if (count == limit - 1) keepEnd = finder.position();
        if (count > limit) return text.left(keepEnd) + QStringLiteral("…");
    }
    return text;
}

QString DisplayText::deviceName(const QString& name) { return cut(withoutControls(name).trimmed(), kNameLimit); }

}  // namespace tolvan::ui
