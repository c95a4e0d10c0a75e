/*
 * Builds the text of a file card's buttons and carries out their clicks. A button whose condition
 * fails comes back as a default FileBodyButton, with shown false. editorPath decides whether the
 * card's file may go to the desktop, and its result, empty for no, feeds both forms of
 * openInEditor as well as the failure message.
 */
#include "TolvanUI/models/files/FileBodyActions.h"

#include <QFileInfo>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui::FileBodyActions {

// Integer division drops the remainder: 1'000'000 gives "1M", and 1'500'000 would read "1M" too.
QString highlightLimitText() { return QStringLiteral("%1M").arg(kHighlightLimit / 1'000'000); }

QString highlightHelp() {
    return QStringLiteral("Syntax highlighting is off above ") + highlightLimitText() +
           QStringLiteral(" characters so the file opens fast. ") +
           QStringLiteral("Highlight Anyway turns it on for this card.");
}

FileBodyButton highlightAnyway(bool highlightsOff, bool codeEditorShows) {
    if (!highlightsOff || !codeEditorShows) return {};
    return {true, QStringLiteral("Highlight Anyway"), highlightHelp()};
}

FileBodyButton copyPath(const QString& copyPathKey) {
    return {true, QStringLiteral("Copy Path"),
            QStringLiteral("Copy the file's path") + KeyText::shortcutSuffix(copyPathKey) +
                QStringLiteral(". Relative or full is set in Settings, Editor.")};
}

FileBodyButton copyPath() { return copyPath(KeyText::command(CopyPath::kCommandId)); }

FileBodyButton openInEditor(const QString& editorPath) {
    if (editorPath.isEmpty()) return {};
    return {true, QStringLiteral("Open in Editor"), QString()};
}

QString editorPath(const ProjectScope& scope, const std::string& rootId, const std::string& path) {
    const FileRoot* root = nullptr;
    for (const FileRoot& candidate : scope.allRoots())
        if (candidate.id == rootId) root = &candidate;
    if (!root || path.empty()) return {};
    const QString joined = QString::fromStdString(root->path + "/" + path);
    const QFileInfo file(joined);
    // isFile() follows links, so a link to a regular file passes here; the folder check below
    // judges its target.
    if (!file.isFile()) return {};
    // The desktop opens whatever the path names: a "../" or a link out of
    // the root must not hand it a file the card does not show.
    const QString folder = QFileInfo(QString::fromStdString(root->path)).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    // An empty folder would make the prefix just "/", which fits every absolute path. The added
    // slash keeps out siblings: for /a/proj, the file /a/proj/x passes and /a/proj2/x is refused.
    if (folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/'))) return {};
    // The path as joined is returned, with its links unresolved; the resolved one serves only the
    // check.
    return joined;
}

void copyPath(const CopyPath::Places& places, const std::string& rootId, const std::string& path,
              SystemActions& system) {
    CopyPath::copy(system, CopyPath::fileCardPath(places, rootId, path));
}

bool openInEditor(const QString& editorPath, SystemActions& system) {
    return !editorPath.isEmpty() && system.openFile(editorPath);
}

std::string openInEditorFailure(const QString& editorPath) {
    return "Could not open " + QFileInfo(editorPath).fileName().toStdString() +
           ": no program on this computer is set to open it.";
}

}  // namespace tolvan::ui::FileBodyActions
