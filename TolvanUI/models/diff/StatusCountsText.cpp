/*
 * Puts a checkout's status into words for the status line, its tool tip and the Rollback All item.
 * Everything is computed from the arguments, with nothing kept between calls. Parts that do not
 * apply, such as zero counts or a missing upstream, are left out instead of shown empty.
 */
#include "TolvanUI/models/diff/StatusCountsText.h"

#include <QStringList>

#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan::ui {
namespace {

QString statusCountsNumber(std::int64_t n) { return QString::number(n); }

}  // namespace

std::vector<StatusCountsText::Item> StatusCountsText::items(const GitStatus& status, bool compact) {
    std::vector<Item> out;
    out.push_back({QStringLiteral("\u00B7"), PaletteRole::Secondary});
    // The row order here is the order on the line. The long words bring their own leading space
    // and the letters have none, so three modified files read "3 modified" or "3M".
    const struct {
        std::size_t count;
        const char* word;
        const char* letter;
        PaletteRole color;
    } counts[] = {
        {status.conflicted().size(), " conflicted", "U", PaletteRole::Red},
        {status.modifiedCount(), " modified", "M", PaletteRole::Orange},
        {status.untracked().size(), " untracked", "?", PaletteRole::Green},
        {status.staged().size(), " staged", "S", PaletteRole::Blue},
    };
    for (const auto& c : counts) {
        if (c.count == 0) continue;
        const QString n = statusCountsNumber(static_cast<std::int64_t>(c.count));
        out.push_back({n + QString::fromLatin1(compact ? c.letter : c.word), c.color});
    }
    // Asks the entries, not the counts above: a status with entries that fall under none of the
    // four counts is not called clean.
    if (status.entries.empty()) out.push_back({QStringLiteral("Clean"), PaletteRole::Secondary});
    return out;
}

QString StatusCountsText::toolTip(const GitStatus& status) {
    QStringList lines;
    if (status.branch) lines << QStringLiteral("On %1.").arg(QString::fromStdString(*status.branch));
    else lines << QStringLiteral("Detached HEAD.");
    if (status.upstream) {
        QString line = QStringLiteral("Tracking ") + QString::fromStdString(*status.upstream);
        // Tests whether the number is known, not whether it is above zero: a known zero reads ", 0
        // ahead", an unknown one adds nothing.
        if (status.ahead) line += QStringLiteral(", %1 ahead").arg(statusCountsNumber(*status.ahead));
        if (status.behind) line += QStringLiteral(", %1 behind").arg(statusCountsNumber(*status.behind));
        lines << line;
        if (status.tracksOtherBranch())
            lines << QStringLiteral(
                "A branch of another name: nothing pulls from it, the push goes to a branch of its own name.");
    }
    if (status.nestedRepos && !status.nestedRepos->empty()) {
        const std::vector<std::string>& nested = *status.nestedRepos;
        QStringList names;
        // Stops at the end of the list or at the limit, whichever comes first. Seven nested
        // repositories show five names and " and 2 more"; exactly five show no remainder.
        for (std::size_t i = 0; i < nested.size() && i < std::size_t(kNestedShown); ++i)
            names << QString::fromStdString(nested[i]);
        QString line = QStringLiteral("Not listed, repos of their own: ") + names.join(QStringLiteral(", "));
        if (nested.size() > std::size_t(kNestedShown))
            line += QStringLiteral(" and %1 more").arg(qulonglong(nested.size() - kNestedShown));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString StatusCountsText::rollbackAllTitle(std::size_t files, bool filtered) {
    // Zero is tested before the filter, so a filtered list with nothing to roll back also gets the
    // plain title.
    if (files == 0) return QStringLiteral("Rollback All\u2026");
    const QString noun = files == 1 ? QStringLiteral("File") : QStringLiteral("Files");
    if (filtered) return QStringLiteral("Rollback the %1 Filtered %2\u2026").arg(qulonglong(files)).arg(noun);
    return QStringLiteral("Rollback All %1 %2\u2026").arg(qulonglong(files)).arg(noun);
}

}  // namespace tolvan::ui
