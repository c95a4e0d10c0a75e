/*
 * Works as a chain of early returns in which order is precedence: a tail page wins over the state,
 * then come no state, running and failed, and what remains is taken as complete. A complete result
 * splits again into cancelled, previewed, a tag that does more than read, and the rest. Pieces
 * that don't apply are passed as empty strings, which the joining helper drops.
 */
#include "TolvanUI/models/query/QueryStatusLine.h"

#include <QLocale>
#include <QStringList>

#include "TolvanCore/sql/CommandTag.h"
#include "TolvanUI/models/query/QueryCardTexts.h"

namespace tolvan::ui {
namespace {

QString queryStatusGrouped(std::int64_t n) { return QLocale().toString(static_cast<qint64>(n)); }

// "1 row", "2 rows", the count grouped.
QString queryStatusRows(std::int64_t n) {
    return queryStatusGrouped(n) + (n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
}

QString queryStatusMs(std::int64_t ms) { return QString::number(ms) + QStringLiteral(" ms"); }

QString queryStatusJoined(const QStringList& parts) {
    QStringList kept;
    // Skipping empty parts keeps separators from doubling: "Cancelled", two empty strings and
    // "after 12 ms" give "Cancelled · after 12 ms".
    for (const QString& part : parts)
        if (!part.isEmpty()) kept << part;
    return kept.join(QStringLiteral(" · "));
}

}  // namespace

QString QueryStatusLine::rowText(const ResultState::Complete& complete) {
    // The byte cap counts only together with `truncated`, and is tested first because the plain
    // truncated case below would also match.
    if (complete.truncated && complete.byteCap)
        return QStringLiteral("First ") + queryStatusRows(complete.rowCount) +
               QStringLiteral(", stopped at the box's ") + QueryCardTexts::byteLimit(*complete.byteCap) +
               QStringLiteral(" memory limit");
    if (complete.truncated)
        return QStringLiteral("First ") + queryStatusRows(complete.rowCount) + QStringLiteral(", stopped here");
    return queryStatusRows(complete.rowCount);
}

QString QueryStatusLine::text(const Inputs& in) {
    if (in.tail) {
        // Reads nothing of `in.state`, which may be null here. With 50 rows held out of 900 and 80
        // ms this gives "Last 50 of 900 rows · 80 ms".
        return QStringLiteral("Last ") + queryStatusGrouped(static_cast<std::int64_t>(in.tail->rows.size())) +
               QStringLiteral(" of ") + queryStatusRows(in.tail->totalRows) + QStringLiteral(" · ") +
               queryStatusMs(in.tail->durationMs);
    }
    if (!in.state) return QStringLiteral("Press ") + in.runKey + QStringLiteral(" to run.");
    if (in.state->isRunning())
        return QStringLiteral("Running · ") + queryStatusRows(in.bufferedRows) + QStringLiteral(" so far");
    if (const auto* failed = in.state->failed()) return QString::fromStdString(failed->error.sentence());
    // Dereferenced without a test, relying on the branches above to have taken every state that
    // isn't complete; a further kind of state needs its own branch before this line.
    const ResultState::Complete& done = *in.state->complete();
    const QString rows = rowText(done);
    const QString tag = QString::fromStdString(done.commandTag);
    // Stopped by the user: no summary of a tag the box never gave, and the
    // time it ran until then.
    if (done.commandTag == kCancelledTag) {
        const QString kept = queryStatusRows(done.rowCount) + (in.previewed ? QStringLiteral(" shown") : QString());
        // Without grid columns the count is left out. A preview cancelled at 3 rows after 40 ms
        // reads "Preview cancelled · 3 rows shown · rolled back · after 40 ms".
        const QString shown = in.gridHasColumns ? kept : QString();
        return queryStatusJoined({in.previewed ? QStringLiteral("Preview cancelled") : QStringLiteral("Cancelled"),
                                  shown, in.previewed ? QStringLiteral("rolled back") : QString(),
                                  QStringLiteral("after ") + queryStatusMs(done.durationMs)});
    }
    if (in.previewed) {
        QString summary = QueryCardTexts::tagSummary(done.commandTag, true);
        // The guard matters: indexing the first character of an empty QString is out of range.
        if (!summary.isEmpty()) summary[0] = summary[0].toUpper();
        return queryStatusJoined({summary, in.gridHasColumns ? rows + QStringLiteral(" shown") : QString(),
                                  QStringLiteral("rolled back"),
                                  QStringLiteral("previewed in ") + queryStatusMs(done.durationMs)});
    }
    if (!tag.trimmed().isEmpty() && !CommandTag::readsOnly(done.commandTag)) {
        return queryStatusJoined({QueryCardTexts::tagSummary(done.commandTag, false),
                                  in.gridHasColumns ? rows : QString(), queryStatusMs(done.durationMs)});
    }
    return queryStatusJoined({rows, queryStatusMs(done.durationMs), tag});
}

}  // namespace tolvan::ui
