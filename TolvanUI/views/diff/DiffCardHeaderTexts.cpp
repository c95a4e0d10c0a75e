/*
 * Builds the header's English wording from the values passed in and keeps no state, so calls need
 * no order. DiffCardHeader fetches most of it on each refresh and while filling its menu;
 * DiffCardView takes the note for windows that may not write Git. Line counts also depend on the
 * default locale, which groups their digits.
 */
#include "TolvanUI/views/diff/DiffCardHeaderTexts.h"

#include <QLocale>

#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/runtime/RefText.h"

namespace tolvan::ui {

QString DiffCardHeaderTexts::workingTreeTitle() { return QStringLiteral("HEAD \u2192 Working tree"); }

QString DiffCardHeaderTexts::workingTreeHelp(const std::string& repoID) {
    return QStringLiteral("What the next commit can hold: the staged and unstaged changes of %1.")
        .arg(QString::fromStdString(DiffRange::checkoutName(repoID)));
}

// Zero takes the plural, "0 files".
QString DiffCardHeaderTexts::files(std::int64_t count) {
    if (count == 1) return QStringLiteral("1 file");
    return QStringLiteral("%1 files").arg(count);
}

// toString writes no plus for positive numbers, so the sign is put in front; zero gives "+0".
QString DiffCardHeaderTexts::additions(std::int64_t count) {
    return QStringLiteral("+") + QLocale().toString(static_cast<qlonglong>(count));
}

// The sign is the true minus U+2212, not a hyphen, and the count is expected as a positive number.
QString DiffCardHeaderTexts::deletions(std::int64_t count) {
    return QStringLiteral("\u2212") + QLocale().toString(static_cast<qlonglong>(count));
}

// The list stops at kCommitLimit, so a count of 250 may stand for more and gets the plus, even
// when there are exactly 250; 249 reads "249 commits".
QString DiffCardHeaderTexts::commits(std::int64_t count) {
    return QStringLiteral("\u00b7 %1%2 %3")
        .arg(count)
        .arg(count == kCommitLimit ? QStringLiteral("+") : QString())
        .arg(count == 1 ? QStringLiteral("commit") : QStringLiteral("commits"));
}

// With commits loaded and none found, a range to a named ref still shows "0 commits", while one to
// the working tree hides the count.
bool DiffCardHeaderTexts::showsCommits(bool loaded, bool kept, const std::string& to, std::int64_t count) {
    if (!loaded && !kept) return false;
    return !DiffRange::isPseudo(to) || count > 0;
}

QString DiffCardHeaderTexts::mergeBaseLabel(bool mergeBase) {
    return mergeBase ? QStringLiteral("\u2192") : QStringLiteral("vs");
}

QString DiffCardHeaderTexts::mergeBaseHelp(bool mergeBase) {
    return mergeBase ? QStringLiteral(
                           "What the head brings into the base, against their merge base, like a pull "
                           "request. Click for a plain two-dot diff.")
                     : QStringLiteral(
                           "A plain two-dot diff, head against base. Click to compare against the merge "
                           "base.");
}

QString DiffCardHeaderTexts::rollbackHelp(const std::optional<std::string>& name, const QString& keyText) {
    if (!name) return QStringLiteral("Rollback: Pick a file first.");
    const QString hint = keyText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(keyText);
    // Both values go into one arg call, which replaces them in a single pass; chained calls would
    // also replace a "%2" that is part of the file name.
    return QStringLiteral("Rollback: Return %1 to HEAD, asks first%2.").arg(QString::fromStdString(*name), hint);
}

QString DiffCardHeaderTexts::moreHelp(bool rollbackAll) {
    return rollbackAll ? QStringLiteral("Layout, blame, log, reload and Rollback All.")
                       : QStringLiteral("Layout, blame, log and reload.");
}

// On a working-tree card the flag wins and the ref is not read.
QString DiffCardHeaderTexts::logTitle(const std::string& to, bool workingTree) {
    return QStringLiteral("Log of ") +
           (workingTree ? QStringLiteral("working tree") : RefText::label(QString::fromStdString(to)));
}

QString DiffCardHeaderTexts::reloadTitle(const std::string& to) {
    return DiffRange::isPseudo(to) ? QStringLiteral("Reload the Status and the Changes") : QStringLiteral("Reload");
}

QString DiffCardHeaderTexts::collapseAllTitle() { return QStringLiteral("Collapse or Expand All Hunks"); }

QString DiffCardHeaderTexts::noGitWritesNote() {
    return QStringLiteral(
        "Commits happen on the computer: stage and commit there. This shows what is uncommitted. "
        "To commit from here, turn on Git Writes in Settings \u2192 Projects on the computer.");
}

}  // namespace tolvan::ui
