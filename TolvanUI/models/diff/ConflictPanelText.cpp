#include "TolvanUI/models/diff/ConflictPanelText.h"

#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::ui {
namespace {

QString conflictPanelSideWord(GitConflictSide side) {
    return side == GitConflictSide::Ours ? QStringLiteral("ours") : QStringLiteral("theirs");
}

QString conflictPanelSideTitle(GitConflictSide side) {
    return side == GitConflictSide::Ours ? QStringLiteral("Ours") : QStringLiteral("Theirs");
}

}  // namespace

QString ConflictPanelText::fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::optional<int> ConflictPanelText::markerCount(const GitFileDiff* diff) {
    if (!diff) return std::nullopt;
    int n = 0;
    for (const GitHunk& hunk : diff->hunks)
        for (const GitDiffLine& line : hunk.lines)
            if (line.kind != GitDiffLine::Kind::Removed && line.text.starts_with(kMarker)) ++n;
    if (n == 0) return std::nullopt;
    return n;
}

QString ConflictPanelText::title(const std::string& path, const GitFileDiff* diff) {
    const QString name = fileName(path);
    const std::optional<int> n = markerCount(diff);
    if (!n) return name + QStringLiteral(" is conflicted");
    // One call, so a name that holds "%2" is not filled in again.
    return QStringLiteral("%1: %2 %3")
        .arg(name, QString::number(*n), *n == 1 ? QStringLiteral("conflict") : QStringLiteral("conflicts"));
}

QString ConflictPanelText::sideLabel(const GitConflict* conflict, GitConflictSide side) {
    if (!conflict) return QStringLiteral("\u2026");
    return QString::fromStdString(side == GitConflictSide::Ours ? conflict->oursLabel : conflict->theirsLabel);
}

QString ConflictPanelText::takeButton(GitConflictSide side) {
    return QStringLiteral("Take ") + conflictPanelSideTitle(side) + QStringLiteral("\u2026");
}

QString ConflictPanelText::confirmTitle(const std::string& path, GitConflictSide side) {
    return QStringLiteral("Take ") + conflictPanelSideWord(side) + QStringLiteral(" for ") + fileName(path) +
           QStringLiteral("?");
}

QString ConflictPanelText::confirmButton(GitConflictSide side) {
    return QStringLiteral("Take ") + conflictPanelSideTitle(side);
}

QString ConflictPanelText::confirmMessage(const GitConflict* conflict, GitConflictSide side) {
    const QString label = conflict ? sideLabel(conflict, side) : conflictPanelSideWord(side);
    return QStringLiteral("The whole file as ") + label +
           QStringLiteral(" has it. The other side's changes to it are dropped, and it is marked resolved.");
}

}  // namespace tolvan::ui
