/*
 * Builds the wording of the file pane: notes, counts, button titles and tooltips. The functions
 * keep no state and return plain text, so a caller escapes it where Qt could read markup.
 */
#include "TolvanUI/views/diff/FileDiffPaneTexts.h"

#include <QStringList>

#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/runtime/RefText.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

QString fileDiffPaneLabel(const std::string& ref) { return RefText::label(QString::fromStdString(ref)); }

}  // namespace

// Both labels go into one arg() call, which fills the places in a single pass; a ref whose name
// contains %2 is therefore not substituted again.
QString FileDiffPaneTexts::noChanges(const std::string& from, const std::string& to) {
    return QStringLiteral("No changes between %1 and %2.").arg(fileDiffPaneLabel(from), fileDiffPaneLabel(to));
}

QString FileDiffPaneTexts::pickAFile() { return QStringLiteral("Pick a file."); }

QString FileDiffPaneTexts::binaryNote() { return QStringLiteral("Binary file, no text diff."); }

// A missing flag counts as false. Modified content alone gives "(new commits, modified content)";
// with neither flag the result is empty, not "(new commits)", and the pane hides its label.
QString FileDiffPaneTexts::submoduleContent(const GitFileDiff& diff) {
    if (!diff.modifiedContent.value_or(false) && !diff.untrackedContent.value_or(false)) return {};
    // The diff of a submodule is its commit moving, or no diff of it is shown.
    QStringList pieces{QStringLiteral("new commits")};
    if (diff.modifiedContent.value_or(false)) pieces << QStringLiteral("modified content");
    if (diff.untrackedContent.value_or(false)) pieces << QStringLiteral("untracked content");
    return QLatin1Char('(') + pieces.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString FileDiffPaneTexts::noTextNote() { return QStringLiteral("No text changes (mode or rename only)."); }

QString FileDiffPaneTexts::additions(std::int64_t count) { return QStringLiteral("+%1").arg(count); }

// Uses the minus sign U+2212, not a hyphen, so comparing the label with "-12" fails.
QString FileDiffPaneTexts::deletions(std::int64_t count) { return QStringLiteral("\u2212%1").arg(count); }

QString FileDiffPaneTexts::collapseAllHelp() {
    return QStringLiteral("Collapse or expand all hunks (Alt+click a hunk header).");
}

QString FileDiffPaneTexts::openHelp() { return QStringLiteral("Open the file (the copy on disk) as a linked card."); }

QString FileDiffPaneTexts::copyPathHelp(const QString& keyText) {
    return QStringLiteral("Copy Path") + KeyText::shortcutSuffix(keyText) + QStringLiteral(".");
}

QString FileDiffPaneTexts::viewedHelp() { return QStringLiteral("Mark as viewed (v)."); }

QString FileDiffPaneTexts::blameTitle(bool loading) {
    return loading ? QStringLiteral("Blaming\u2026") : QStringLiteral("Blame");
}

// For a single commit the ref is cut to its first 8 characters, so 0123456789ab reads 01234567; a
// shorter one stays whole. Other ranges use the ref's label.
QString FileDiffPaneTexts::blameHelp(const std::string& to, bool singleCommit) {
    const QString ref = singleCommit ? QString::fromStdString(to.substr(0, 8)) : fileDiffPaneLabel(to);
    return QStringLiteral(
               "Who last changed each line at %1. Click a hash to open that commit, click here to hide the "
               "blame.")
        .arg(ref);
}

}  // namespace tolvan::ui
