/*
 * Turns a typed line and optional column into an index into the text, and words the prompt. A bad
 * line number gives no result, whereas a missing or unreadable column just means the start of the
 * line.
 */
#include "TolvanUI/models/deck/GoToLine.h"

#include <QLocale>

namespace tolvan::ui {
namespace {

std::optional<qint64> decimal(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // One leading sign is allowed: "+12" gives 12, but a lone "+" has no digits and gives nothing.
    qsizetype i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9') return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

QString GoToLine::message(const QString& text) {
    const qint64 lines = 1 + text.count(u'\n');
    return QStringLiteral("Line 1 to %1. Line:column works too.").arg(QLocale().toString(lines));
}

std::optional<qsizetype> GoToLine::offset(const QString& input, const QString& text) {
    const QString trimmed = input.trimmed();
    const qsizetype colon = trimmed.indexOf(u':');
    const auto line = decimal(colon < 0 ? trimmed : trimmed.left(colon));
    if (!line || *line <= 0) return std::nullopt;
    qint64 column = 0;
    if (colon >= 0) {
        const auto given = decimal(trimmed.mid(colon + 1));
        if (given && *given >= 2) column = *given - 1;
    }
    // The start of the line, or the end of the text past the last line.
    qsizetype start = 0;
    for (qint64 n = 1; n < *line; ++n) {
        const qsizetype feed = text.indexOf(u'\n', start);
        if (feed < 0) return text.size();
        start = feed + 1;
    }
    const qsizetype feed = text.indexOf(u'\n', start);
    const qsizetype lineEnd = feed < 0 ? text.size() : feed + 1;  // its line feed included
    // In the same text "2:9" asks for 2 + 8 = 10 and is held at 4, just behind the line's feed.
    return std::min<qsizetype>(start + column, lineEnd);
}

}  // namespace tolvan::ui
