/*
 * Builds the question's texts from the last components of its two paths: /src/app/docs inside
 * /src/app asks whether to add all of app or only docs.
 */
#include "TolvanUI/models/projects/AddFolderTexts.h"

#include "TolvanUI/models/projects/FolderAdding.h"

namespace tolvan::ui {
namespace {

QString addFolderLastComponent(const std::string& path) {
    const QString text = QString::fromStdString(path);
    // Skipping empty sections lets "/src/app/" give "app" rather than an empty string.
    return text.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

}  // namespace

AddFolderTexts AddFolderTexts::of(const AddFolderQuestion& question) {
    const QString folder = addFolderLastComponent(question.path);
    const QString top = addFolderLastComponent(question.top);
    // Both names go into one `arg` call, so a folder whose name contains "%2" is not substituted
    // again.
    return AddFolderTexts{
        QStringLiteral("%1 is inside %2").arg(folder, top),
        QStringLiteral("%1 is a Git repository: all of it brings its changes, branches and worktrees. Only %2 is a "
                       "folder, with its files and search.")
            .arg(top, folder),
        QStringLiteral("Add All of %1").arg(top),
        QStringLiteral("Add Only %1").arg(folder),
        QStringLiteral("Cancel"),
    };
}

}  // namespace tolvan::ui
