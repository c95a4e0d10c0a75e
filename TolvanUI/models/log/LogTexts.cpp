/*
 * Builds the display strings of a log card from plain values and keeps no card data between calls.
 * Hashes are cut with substr from position 0, which is valid for a short or empty hash and returns
 * all of it. Missing or unreadable input gives plainer text instead of a failure: without a
 * subject the label is the hash alone, and a date that can't be read comes back as given.
 */
#include "TolvanUI/models/log/LogTexts.h"

#include <QDateTime>
#include <QRegularExpression>

#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanUI/models/runtime/RelativeTime.h"

namespace tolvan::ui {

QString LogTexts::count(std::int64_t n, bool more) {
    // A lone commit with more to load reads "1+ commits": the singular needs an exact count of 1.
    return QString::number(n) + (more ? QStringLiteral("+") : QString()) +
           (n == 1 && !more ? QStringLiteral(" commit") : QStringLiteral(" commits"));
}

QString LogTexts::graphHelp(bool hasGraph, bool shows, bool unfiltered) {
    if (hasGraph) return shows ? QStringLiteral("Hide the graph") : QStringLiteral("Show the graph");
    return unfiltered ? QStringLiteral("No graph: this box sends no parents.")
                      : QStringLiteral("The graph only draws on the unfiltered log.");
}

QString LogTexts::empty(const std::string& q, const std::string& author) {
    return q.empty() && author.empty() ? QStringLiteral("No commits") : QStringLiteral("No commits match");
}

QString LogTexts::rowToolTip(const std::string& hash, std::optional<std::int32_t> graphWidth) {
    QString text = QString::fromStdString(hash);
    // Width 8 adds nothing, 9 adds "1 more lane" and 11 adds "3 more lanes"; an unset width leaves
    // the hash alone.
    if (graphWidth && *graphWidth > 8) {
        const int more = *graphWidth - 8;
        text += QStringLiteral("\n%1 more %2 folded into the last column")
                    .arg(more)
                    .arg(more == 1 ? QStringLiteral("lane") : QStringLiteral("lanes"));
    }
    return text;
}

std::string LogTexts::originLabel(const std::string& hash, const std::optional<std::string>& subject) {
    std::string label = hash.substr(0, 8);
    if (subject) label += " " + *subject;
    return label;
}

QString LogTexts::headerHash(const std::string& hash) { return QString::fromStdString(hash.substr(0, 12)); }

QString LogTexts::byline(const std::string& author, const QString& date) {
    return QString::fromStdString(author) + QStringLiteral(" \u00B7 ") + date;
}

std::optional<QString> LogTexts::mergeNote(const std::vector<std::string>& parents) {
    if (parents.size() < 2) return std::nullopt;
    QStringList shortened;
    for (const std::string& parent : parents) shortened << QString::fromStdString(parent.substr(0, 8));
    return QStringLiteral("Merge of ") + shortened.join(QStringLiteral(", ")) +
           QStringLiteral(". Files are against the first parent.");
}

QString LogTexts::filesSummary(const GitCommitDetail& detail) {
    const auto n = detail.files.size();
    const QString files = n == 1 ? QStringLiteral("1 file") : QString::number(n) + QStringLiteral(" files");
    return files + QStringLiteral("  +") + QString::number(detail.additions()) + QStringLiteral("  \u2212") +
           QString::number(detail.deletions());
}

QString LogTexts::relativeDate(const std::string& date, Clock::WallTime now) {
    // Date, time to the second and a zone offset (or Z); nothing else.
    static const QRegularExpression strict(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$"));
    const QString text = QString::fromStdString(date);
    // The pattern comes before the parse because Qt::ISODate also takes forms such as a bare date,
    // which would otherwise be phrased as a moment.
    if (!strict.match(text).hasMatch()) return text;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // The pattern checks digits, not ranges: month 13 passes it and is stopped here.
    if (!parsed.isValid()) return text;
    const Clock::WallTime then{std::chrono::milliseconds(parsed.toMSecsSinceEpoch())};
    return RelativeTime::phrase(then, now);
}

}  // namespace tolvan::ui
