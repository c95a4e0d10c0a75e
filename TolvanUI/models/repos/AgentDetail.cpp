/*
 * Turns timestamps and review counts into the short texts of an agent's row. The age in seconds is
 * the base of both the age text and the choice between writing and quiet; parts() collects the
 * texts and line() joins them. The current time is an argument, so the caller decides when a text
 * is refreshed.
 */
#include "TolvanUI/models/repos/AgentDetail.h"

#include <QHash>

namespace tolvan::ui {

std::int64_t AgentDetail::ageSeconds(Timestamp date, Timestamp now) {
    // Integer division truncates towards zero, as the age does.
    return (now.millisSinceEpoch - date.millisSinceEpoch) / 1000;
}

std::optional<QString> AgentDetail::age(Timestamp date, Timestamp now) {
    const std::int64_t n = ageSeconds(date, now);
    // Units are cut, not rounded: 7199 s reads "1 h" and 7200 s "2 h".
    if (n < 60) return std::nullopt;
    if (n < 3600) return QString::number(n / 60) + QStringLiteral(" min");
    if (n < 86400) return QString::number(n / 3600) + QStringLiteral(" h");
    return QString::number(n / 86400) + QStringLiteral(" d");
}

QString AgentDetail::activity(Timestamp lastChange, Timestamp now) {
    // A date ahead of now gives a negative age and counts as writing. From 600 s on age() has a
    // value, so the shortest quiet text is "quiet 10 min".
    if (ageSeconds(lastChange, now) < kWritingSeconds) return QStringLiteral("writing");
    return QStringLiteral("quiet ") + age(lastChange, now).value_or(QString());
}

std::vector<AgentDetailPart> AgentDetail::parts(const GitWorktree& worktree,
                                                const std::optional<ReviewProgress>& progress, Timestamp now) {
    std::vector<AgentDetailPart> out;
    if (progress) out.push_back({QStringLiteral("viewed %1/%2").arg(progress->viewed).arg(progress->total), false});
    // The flag is true for the activity in both forms, "writing" included, so it does not tell
    // whether the agent is idle.
    if (worktree.lastChange) out.push_back({activity(*worktree.lastChange, now), true});
    return out;
}

QString AgentDetail::line(const std::vector<AgentDetailPart>& parts) {
    QString text;
    for (const AgentDetailPart& part : parts) {
        if (!text.isEmpty()) text += QStringLiteral(" \u00B7 ");
        text += part.text;
    }
    return text;
}

}  // namespace tolvan::ui

std::size_t std::hash<tolvan::ui::AgentDetailPart>::operator()(const tolvan::ui::AgentDetailPart& v) const noexcept {
    return qHash(v.text) ^ (v.quiet ? 0x9e3779b9u : 0u);
}
