/*
 * Builds the card's labels and sentences from the arguments and the default locale, keeping no
 * state between calls. Sentences that name a number of rows go through count() and rows(), so
 * digit grouping and the singular are decided in one place. The optional texts use nullopt to say
 * that there is nothing to show.
 */
#include "TolvanUI/models/query/QueryCardTexts.h"

#include <cmath>

#include <QLocale>

#include "TolvanCore/sql/CommandTag.h"
#include "TolvanUI/models/query/QueryRun.h"
#include "TolvanUI/models/query/QueryStatusLine.h"

namespace tolvan::ui {

QString QueryCardTexts::runTitle(bool canApply, DBAccess access) {
    // Tested before the access: when a preview can be applied on a Preview connection both
    // conditions hold, and the other order would never offer Apply. runHelp keeps the same order
    // so that its help matches this title.
    if (canApply) return QStringLiteral("Apply");
    if (access == DBAccess::Preview) return QStringLiteral("Preview");
    return QStringLiteral("Run");
}

std::optional<QString> QueryCardTexts::runHelp(bool canApply, DBAccess access) {
    if (canApply)
        return QStringLiteral("Runs the previewed statement again and commits it if it touches as many rows.");
    if (access == DBAccess::Preview)
        return QStringLiteral("Runs the statement and rolls it back. Nothing changes until Apply.");
    return std::nullopt;
}

QString QueryCardTexts::idleText(bool running, bool complete, const QString& statusLine, DBAccess access,
                                 const QString& runKey) {
    // A run in progress wins over a finished result, and the hints about the run key come only
    // when there is neither.
    if (running) return QStringLiteral("Running…");
    if (complete) return statusLine;
    switch (access) {
        case DBAccess::Preview:
            return runKey + QStringLiteral(" previews the statement under the cursor and rolls it back. ") + runKey +
                   QStringLiteral(" again applies it.");
        case DBAccess::Direct:
            return runKey + QStringLiteral(" runs the statement under the cursor and commits it, with no preview.");
        default: return runKey + QStringLiteral(" runs the statement under the cursor. The connection is read-only.");
    }
}

QString QueryCardTexts::tagSummary(const std::string& tag, bool preview) {
    // The std::int64_t parameter picks the integer count(), which keeps every digit; the double
    // one would round counts above 2^53.
    return QString::fromStdString(
        CommandTag::summary(tag, preview, [](std::int64_t n) { return count(n).toStdString(); }));
}

QString QueryCardTexts::previewSentence(bool wrote, const std::string& tag) {
    if (!wrote) return QStringLiteral("Changed nothing");
    QString sentence = tagSummary(tag, true);
    // An empty summary has no first character to index, so it is returned as it is.
    if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
    return sentence;
}

QString QueryCardTexts::previewTime(std::int64_t durationMs) {
    return QStringLiteral("Rolled back · previewed in ") + QString::number(durationMs) + QStringLiteral(" ms");
}

std::optional<QString> QueryCardTexts::previewStatus(bool wrote, bool canApply) {
    // Comes before the canApply test: a preview that changed nothing has nothing to apply, whether
    // or not the SQL was edited since.
    if (!wrote) return QStringLiteral("Nothing to apply");
    if (!canApply) return QStringLiteral("The SQL changed since the preview.");
    return std::nullopt;
}

QString QueryCardTexts::releasedText(std::int64_t rowsInMemory) {
    return QStringLiteral("The result was released. Run again to page through it (") + rows(rowsInMemory) +
           QStringLiteral(" still in memory).");
}

QString QueryCardTexts::tailText(std::int64_t shown, std::int64_t total) {
    return QStringLiteral("Showing the last ") + count(shown) + QStringLiteral(" of ") + rows(total);
}

std::int64_t QueryCardTexts::stoppedRows(std::int64_t bufferedRows, const ResultState::Complete& stopped) {
    // With 0 buffered rows and a rowCount of 500, a result tagged as cancelled counts 500, while
    // one stopped for another reason counts 0.
    return stopped.commandTag == QueryStatusLine::kCancelledTag ? stopped.rowCount : bufferedRows;
}

QString QueryCardTexts::stoppedText(std::int64_t bufferedRows, std::optional<std::int64_t> byteCap) {
    if (byteCap) {
        // A larger row cap would stop at the same row: say which limit it was.
        return QStringLiteral("First ") + rows(bufferedRows) + QStringLiteral(": the result reached the box's ") +
               byteLimit(*byteCap) + QStringLiteral(" memory limit, so the query was stopped here.");
    }
    return QStringLiteral("First ") + rows(bufferedRows) + QStringLiteral(". The query was stopped here.");
}

QString QueryCardTexts::byteLimit(std::int64_t bytes) {
    // No fraction digits, so a limit between whole units is rounded: 2,400,000 bytes reads "2
    // MiB".
    return QLocale().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

QString QueryCardTexts::loadUpToTitle(std::int64_t bufferedRows) {
    // The cap is asked of QueryRun, not worked out here, so a change to that rule reaches the
    // title too.
    return QStringLiteral("Load up to ") + count(QueryRun::loadUpToCap(bufferedRows));
}

QString QueryCardTexts::count(double value) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    // Rounds to a whole number: 1234.6 reads "1,235" in an English locale.
    return QLocale().toString(value, 'f', 0);
}

QString QueryCardTexts::count(std::int64_t value) { return QLocale().toString(qlonglong(value)); }

QString QueryCardTexts::milliseconds(double value) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    return QLocale().toString(value, 'f', 1) + QStringLiteral(" ms");
}

QString QueryCardTexts::rows(std::int64_t value) {
    // Only exactly 1 takes the singular, so an empty result reads "0 rows".
    return count(value) + (value == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
}

QString QueryCardTexts::columnCount(std::size_t columns) {
    return QString::number(qulonglong(columns)) + (columns == 1 ? QStringLiteral(" col") : QStringLiteral(" cols"));
}

}  // namespace tolvan::ui
