/*
 * Builds the buttons a file card's body offers and carries out copying the path and opening the
 * editor. Each button function returns a default button when its action does not apply. The
 * copyPath and openInEditor overloads that take a SystemActions do the work; the others only
 * describe a button.
 */
#include "TolvanUI/models/cards/FileBodyActions.h"

#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui::FileBodyActions {

// Whole-number division drops any part of a million, so a limit of 2,500,000 would read "2M".
QString highlightLimitText() { return QStringLiteral("%1M").arg(kHighlightLimit / 1'000'000); }

QString highlightHelp() {
    return QStringLiteral("Syntax highlighting is off above ") + highlightLimitText() +
           QStringLiteral(" characters so the file opens fast. ") +
           QStringLiteral("Highlight Anyway turns it on for this card.");
}

// Needs both conditions: highlighting must be off and the code editor must be what shows.
FileBodyButton highlightAnyway(bool highlightsOff, bool codeEditorShows) {
    if (!highlightsOff || !codeEditorShows) return {};
    return {true, QStringLiteral("Highlight Anyway"), highlightHelp()};
}

FileBodyButton copyPath(const QString& copyPathKey) {
    return {true, QStringLiteral("Copy Path"),
            QStringLiteral("Copy the file's path") + CopyPath::shortcutSuffix(copyPathKey) +
                QStringLiteral(". Relative or full is set in Settings, Editor.")};
}

// Looks up the command's key, then leaves the wording to the overload above, which depends only on
// the text passed in.
FileBodyButton copyPath() { return copyPath(KeyText::command(CopyPath::kCommandId)); }

FileBodyButton openInEditor(const QString& editorPath) {
    if (editorPath.isEmpty()) return {};
    return {true, QStringLiteral("Open in Editor"), QString()};
}

void copyPath(const AppModel& model, const std::string& rootId, const std::string& path, SystemActions& system) {
    CopyPath::copy(system, CopyPath::fileCardPath(model, rootId, path));
}

// Without a path nothing is opened and the result is false; else it is whatever openFile reports.
bool openInEditor(const QString& editorPath, SystemActions& system) {
    return !editorPath.isEmpty() && system.openFile(editorPath);
}

}  // namespace tolvan::ui::FileBodyActions
