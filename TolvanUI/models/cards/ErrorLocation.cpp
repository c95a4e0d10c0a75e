/*
 * Turns a 1-based code point position into a line, a column and an excerpt by walking the
 * statement once.
 */
#include "TolvanUI/models/cards/ErrorLocation.h"

#include <QList>
#include <QStringView>

namespace tolvan::ui {

std::optional<ErrorLocation> ErrorLocation::locate(const std::optional<QString>& sql,
                                                   const std::optional<std::int64_t>& position) {
    // With the next check this keeps `at` inside the statement, so the excerpt holds at least one
    // code point. An empty statement has no valid position.
    if (!sql || !position || *position < 1) return std::nullopt;
    const QList<uint> points = sql->toUcs4();
    if (*position > points.size()) return std::nullopt;
    const auto at = static_cast<qsizetype>(*position - 1);

    ErrorLocation where;
    int column = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (points[i] == u'\n') {
            ++where.line;
            column = 0;
        } else {
            ++column;
        }
    }
    where.column = column + 1;
    const qsizetype length = std::min<qsizetype>(kExcerptLength, points.size() - at);
    where.excerpt = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + at), length);
    return where;
}

}  // namespace tolvan::ui
