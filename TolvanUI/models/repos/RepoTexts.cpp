/*
 * Turns dates, counts and Git records into the short texts the repository section shows. The
 * functions keep no state and call no one but the records passed in, and the caller supplies the
 * current time, so equal input gives equal text. Missing values leave out their piece or line
 * instead of showing a placeholder.
 */
#include "TolvanUI/models/repos/RepoTexts.h"

#include <algorithm>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {
namespace {

QString repoTextsCommits(std::int64_t n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" commit") : QStringLiteral(" commits"));
}

}  // namespace

// Each limit is exclusive and each division rounds down: 7199 seconds gives "1h", 7200 gives "2h".
QString RepoTexts::ageText(const std::optional<Timestamp>& date, Timestamp now) {
    if (!date) return {};
    // Whole seconds, the fraction dropped; a date ahead of now counts as now.
    const std::int64_t s = (now.millisSinceEpoch - date->millisSinceEpoch) / 1000;
    // The lower bound of 1 covers dates under a minute old and, as `s` is then negative, dates
    // ahead of now.
    if (s < 3600) return QString::number(std::max<std::int64_t>(1, s / 60)) + QLatin1Char('m');
    if (s < 86400) return QString::number(s / 3600) + QLatin1Char('h');
    // Days run up to 14, so weeks start at "2w"; weeks run up to 120 days, so months of 30 days
    // start at "4mo".
    if (s < 1209600) return QString::number(s / 86400) + QLatin1Char('d');
    if (s < 10368000) return QString::number(s / 604800) + QLatin1Char('w');
    return QString::number(s / 2592000) + QStringLiteral("mo");
}

std::vector<QString> RepoTexts::trackingLines(const GitRef& branch, const std::optional<QString>& lastCommit) {
    std::vector<QString> lines;
    const bool gone = branch.upstreamGone.value_or(false);
    // A branch that tracks another name returns early: its lines name that upstream, and neither
    // the ahead count nor the last commit is given.
    if (branch.otherUpstream) {
        const QString u = QString::fromStdString(*branch.otherUpstream);
        lines.push_back(QStringLiteral("Tracks %1, not a remote branch of its own name.").arg(u));
        // The two-argument form of arg fills both places in one pass, so a "%2" inside a branch
        // name is not filled by mistake.
        if (branch.behind)
            lines.push_back(
                QStringLiteral("Behind %1 by %2, as of the last fetch.").arg(u, repoTextsCommits(*branch.behind)));
        if (gone) lines.push_back(QStringLiteral("%1 is gone, as of the last fetch.").arg(u));
        return lines;
    }
    if (branch.behind)
        lines.push_back(
            QStringLiteral("Behind its remote by %1, as of the last fetch.").arg(repoTextsCommits(*branch.behind)));
    if (branch.ahead)
        lines.push_back(QStringLiteral("Ahead of its remote by %1.").arg(repoTextsCommits(*branch.ahead)));
    if (gone)
        lines.push_back(QStringLiteral("Its remote branch is gone, as of the last fetch (deleted on the remote)."));
    if (lastCommit && !lastCommit->isEmpty()) lines.push_back(QStringLiteral("Last commit %1.").arg(*lastCommit));
    return lines;
}

QString RepoTexts::changeCounts(const GitStatus& status) {
    const std::pair<std::size_t, char> pairs[] = {
        {status.modifiedCount(), 'M'}, {status.untracked().size(), '?'}, {status.staged().size(), 'S'}};
    QStringList pieces;
    // Zero counts are skipped, so 3 modified, 0 untracked and 2 staged give "3M 2S".
    for (const auto& [count, letter] : pairs)
        if (count > 0) pieces << QString::number(count) + QLatin1Char(letter);
    return pieces.join(QLatin1Char(' '));
}

QString RepoTexts::countsLine(const GitStatus& status) {
    return QStringLiteral("%1 modified \u00b7 %2 untracked \u00b7 %3 staged")
        .arg(status.modifiedCount())
        .arg(status.untracked().size())
        .arg(status.staged().size());
}

QString RepoTexts::stashesTitle(std::size_t count) {
    return count == 1 ? QStringLiteral("1 stash") : QStringLiteral("%1 stashes").arg(count);
}

QString RepoTexts::worktreesCount(const std::vector<GitWorktree>& worktrees) {
    const auto agents =
        std::count_if(worktrees.begin(), worktrees.end(), [](const GitWorktree& w) { return w.isAgent; });
    if (agents == 0) return QString::number(worktrees.size());
    // The size is made signed to match the count before subtracting: 5 worktrees with 2 agents'
    // give "3 + 2 agents".
    return QStringLiteral("%1 + %2 agents").arg(static_cast<qsizetype>(worktrees.size()) - agents).arg(agents);
}

}  // namespace tolvan::ui
