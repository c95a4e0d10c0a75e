/*
 * Builds the panel's wording from plain values, keeping no state between calls. The path is cut
 * down to its last component and the loaded diff is scanned for marker lines; the title joins the
 * two. Side names come from two small helpers, lower case for running text and capitalised for
 * buttons. Missing input (no kind, no diff, no conflict) has its own wording in each place.
 */
#include "TolvanUI/models/diff/ConflictPanelText.h"

#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::ui {
namespace {

// Lower case, for use inside a sentence. Every value other than Ours reads as theirs, here and in
// the title form.
QString conflictPanelSideWord(GitConflictSide side) {
    return side == GitConflictSide::Ours ? QStringLiteral("ours") : QStringLiteral("theirs");
}

QString conflictPanelSideTitle(GitConflictSide side) {
    return side == GitConflictSide::Ours ? QStringLiteral("Ours") : QStringLiteral("Theirs");
}

}  // namespace

// Looks the kind up in a table of two-part sentences. The second part starts with a space because
// it is appended with no separator. With DeletedByUs and canResolve false the result is just
// "Deleted by us, changed by them."; with true, the advice on which take keeps the file follows.
QString ConflictPanelText::explanation(const std::optional<GitConflictKind>& kind, bool canResolve) {
    const struct {
        GitConflictKind kind;
        const char* what;
        const char* resolve;
    } rows[] = {
        {GitConflictKind::BothModified, "Both sides changed it.",
         " Pick what stays in the merge window, line by line."},
        {GitConflictKind::BothAdded, "Both sides added it.", " Pick what stays in the merge window, line by line."},
        {GitConflictKind::BothDeleted, "Deleted by both sides.", " Take either side to delete it."},
        {GitConflictKind::AddedByUs, "Added by us: only our side has it here.",
         " Take Ours keeps it, Take Theirs deletes it."},
        {GitConflictKind::AddedByThem, "Added by them: only their side has it here.",
         " Take Theirs keeps it, Take Ours deletes it."},
        {GitConflictKind::DeletedByUs, "Deleted by us, changed by them.",
         " Take Theirs keeps it, Take Ours deletes it."},
        {GitConflictKind::DeletedByThem, "Deleted by them, changed by us.",
         " Take Ours keeps it, Take Theirs deletes it."},
    };
    const GitConflictKind shown = kind.value_or(GitConflictKind::BothModified);
    // The merge window is named whether or not this window may open it.
    const bool lineByLine = shown == GitConflictKind::BothModified || shown == GitConflictKind::BothAdded;
    for (const auto& row : rows)
        if (row.kind == shown)
            return QString::fromUtf8(row.what) +
                   (canResolve || lineByLine ? QString::fromUtf8(row.resolve) : QString());
    // Reached only by a kind that has no row above; the constant equals the full BothModified
    // text.
    return QString::fromUtf8(kExplanation);
}

QString ConflictPanelText::fileName(const std::string& path) {
    // For "src/main.c" the slash is at 3, so the name starts at 4. A path without a slash is
    // returned whole, and one that ends in a slash gives an empty name.
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::optional<int> ConflictPanelText::markerCount(const GitFileDiff* diff) {
    if (!diff) return std::nullopt;
    int n = 0;
    // Removed lines are no longer in the file, so a marker there does not count. Only lines inside
    // the diff's hunks are seen: two added marker lines and one removed give 2.
    for (const GitHunk& hunk : diff->hunks)
        for (const GitDiffLine& line : hunk.lines)
            if (line.kind != GitDiffLine::Kind::Removed && line.text.starts_with(kMarker)) ++n;
    if (n == 0) return std::nullopt;
    return n;
}

QString ConflictPanelText::title(const std::string& path, const GitFileDiff* diff) {
    const QString name = fileName(path);
    const std::optional<int> n = markerCount(diff);
    // An unloaded diff and a diff without markers share this wording, so the title never says "0
    // conflicts".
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
    // Without the loaded conflict, sideLabel would put a bare "…" into the sentence; the plain
    // word keeps it readable: "The whole file as ours has it."
    const QString label = conflict ? sideLabel(conflict, side) : conflictPanelSideWord(side);
    return QStringLiteral("The whole file as ") + label +
           QStringLiteral(" has it. The other side's changes to it are dropped, and it is marked resolved.");
}

}  // namespace tolvan::ui
