/*
 * Words the confirmation of a cherry-pick or a revert from the commit and the branch. Each method
 * branches on the same pick value, so the id, title and body agree on the operation.
 */
#include "TolvanUI/models/scope/questions/PendingPick.h"

namespace tolvan::ui {

std::string PendingPick::id() const {
    // The word between checkout and hash keeps a cherry-pick and a revert of the same commit
    // apart.
    return checkout + (pick == GitPick::CherryPick ? "cherryPick" : "revert") + commit.hash;
}

QString PendingPick::question() const {
    const QString named = QString::fromStdString(commit.shortHash) + QStringLiteral(" \u201C") +
                          QString::fromStdString(commit.subject) + QStringLiteral("\u201D");
    if (pick == GitPick::CherryPick)
        return QStringLiteral("Cherry-pick ") + named + QStringLiteral(" onto ") + QString::fromStdString(branch) +
               QStringLiteral("?");
    return QStringLiteral("Revert ") + named + QStringLiteral("?");
}

QString PendingPick::explanation() const {
    const QString onto = QString::fromStdString(branch);
    if (pick == GitPick::CherryPick)
        return QStringLiteral("A copy of it becomes a new commit on ") + onto + QStringLiteral(". Nothing is pushed.");
    return QStringLiteral("A new commit on ") + onto + QStringLiteral(" undoes its changes. Nothing is pushed.");
}

}  // namespace tolvan::ui
