/*
 * Turns the server's lists of remote writes and agent queries into menu rows and log lines. Both
 * lists go through one template, which picks the summaryOf overload by entry type, so the two
 * menus differ only in title, footer and summary. Entries keep the order they come in and the
 * first ones are shown, so callers pass them newest first.
 */
#include "TolvanUI/models/server/ActivityMenu.h"

#include <QDateTime>
#include <QLocale>

#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanUI/models/runtime/DisplayText.h"

namespace tolvan::ui {
namespace {

// The time keeps its two spaces; the summary, which may hold a statement's
// line breaks, is collapsed to one line before the cut.
template <typename Entry>
ActivityMenuData::Row activityRow(const Entry& entry, const QString& summary) {
    const QString prefix = shortTimeOfDay(entry.at) + QStringLiteral("  ");
    // The cut applies to time and summary together, so the time uses up part of the 120. The
    // tooltip keeps the full summary with its line breaks.
    return {QString::fromStdString(entry.id.text()),
            DisplayText::cut(prefix + DisplayText::collapsed(summary), ActivityMenuData::kLineLimit), prefix + summary};
}

QString summaryOf(const RemoteGitWrite& write) { return QString::fromStdString(write.summary()); }
QString summaryOf(const AgentQuery& query) { return QString::fromStdString(query.logLine()); }

template <typename Entry>
ActivityMenuData activityMenu(const std::vector<Entry>& entries, const QString& title, const QString& footer) {
    ActivityMenuData activity;
    // The count is of all entries, not of the rows shown: 35 queries give "Agent Queries (35)"
    // over 20 rows.
    activity.title = entries.empty() ? title : QStringLiteral("%1 (%2)").arg(title).arg(entries.size());
    if (entries.empty()) activity.emptyText = QStringLiteral("None since Tolvanbox started.");
    // The type is spelled out because size() and the int kShownRows differ, and std::min could not
    // deduce one type from both.
    const std::size_t shown = std::min<std::size_t>(entries.size(), ActivityMenuData::kShownRows);
    for (std::size_t i = 0; i < shown; ++i) activity.rows.push_back(activityRow(entries[i], summaryOf(entries[i])));
    activity.footer = footer;
    return activity;
}

}  // namespace

QString shortTimeOfDay(Timestamp at) {
    // The time shown follows the computer's time zone, and the date is dropped.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(at.millisSinceEpoch).toLocalTime();
    return QLocale().toString(local.time(), QLocale::ShortFormat);
}

QString activityLine(const RemoteGitWrite& write) {
    return shortTimeOfDay(write.at) + QStringLiteral("  ") + summaryOf(write);
}

QString activityLine(const AgentQuery& query) {
    return shortTimeOfDay(query.at) + QStringLiteral("  ") + summaryOf(query);
}

ActivityMenuData ActivityMenuData::remoteWrites(const std::vector<RemoteGitWrite>& writes) {
    return activityMenu(writes, QStringLiteral("Writes from Other Devices"),
                        QStringLiteral("Allowed per project, in Settings → Projects: file edits and Git writes from "
                                       "other devices."));
}

ActivityMenuData ActivityMenuData::agentQueries(const std::vector<AgentQuery>& queries) {
    return activityMenu(
        queries, QStringLiteral("Agent Queries"),
        QStringLiteral("Allowed per connection, in Edit Connection: Agents may run read-only queries."));
}

}  // namespace tolvan::ui
