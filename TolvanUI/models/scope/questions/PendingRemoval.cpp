/*
 * Words the confirmation of a removal according to which alternative the target variant holds.
 * Each method tests the alternatives in turn and ends with the repository as the remaining case.
 * Only the repository's explanation looks at the projects passed in; the other texts come from the
 * target and the forced flag.
 */
#include "TolvanUI/models/scope/questions/PendingRemoval.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {

std::string PendingRemoval::id() const {
    // A forced removal of a worktree or branch has its own id, so setting the flag while the
    // dialog shows changes the question's identity: "b:r1:topic" becomes "b:r1:topic!".
    const std::string bang = forced ? "!" : "";
    if (const auto* w = std::get_if<GitWorktree>(&target)) return "w:" + w->id + bang;
    if (const auto* b = std::get_if<Branch>(&target)) return "b:" + b->repo + ":" + b->name + bang;
    if (const auto* s = std::get_if<Stash>(&target))
        return "s:" + s->checkout + ":" + s->stash.hash.value_or(std::to_string(s->stash.index));
    // Relies on the checks above having returned for every other alternative. std::get throws on a
    // mismatch, so a new kind of target needs its own branch before this line, here and in the two
    // texts below.
    return "r:" + std::get<GitRepo>(target).id;
}

QString PendingRemoval::question() const {
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    if (const auto* w = std::get_if<GitWorktree>(&target))
        return forced ? q(w->name) + QStringLiteral(" has uncommitted changes")
                      : QStringLiteral("Remove the worktree ") + q(w->name) + QStringLiteral("?");
    if (const auto* b = std::get_if<Branch>(&target))
        return forced ? q(b->name) + QStringLiteral(" is not merged")
                      : QStringLiteral("Delete the branch ") + q(b->name) + QStringLiteral("?");
    if (const auto* s = std::get_if<Stash>(&target))
        return QStringLiteral("Drop the stash \"") + q(s->stash.message()) + QStringLiteral("\"?");
    return QStringLiteral("Remove ") + q(std::get<GitRepo>(target).name) + QStringLiteral(" from Tolvanbox?");
}

QString PendingRemoval::explanation(const std::vector<Project>& projects,
                                    const std::optional<std::string>& leaveOut) const {
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    if (const auto* w = std::get_if<GitWorktree>(&target)) {
        const QString folder = QStringLiteral("Its folder ") + q(w->path) + QStringLiteral(" goes. ");
        if (w->branch) return folder + QStringLiteral("The branch ") + q(*w->branch) + QStringLiteral(" stays.");
        return folder + QStringLiteral("The branch stays.");
    }
    if (std::holds_alternative<Branch>(target)) return QStringLiteral("The local branch goes, the remote one stays.");
    if (std::holds_alternative<Stash>(target))
        return QStringLiteral("The changes in it go with it. This cannot be undone here.");
    const GitRepo& repo = std::get<GitRepo>(target);
    QString text = QStringLiteral("Tolvanbox forgets it, in every project. The folder ") + q(repo.path) +
                   QStringLiteral(
                       " stays on disk with its worktrees, branches and stashes; diff, log and file cards "
                       "of it stop working. Add it again with + in Repos.");
    QStringList holding;
    for (const Project& project : projects) {
        // The project the user is asking from is skipped, so the last sentence names only the
        // others and is dropped when none of them holds the repository.
        if (leaveOut && project.id == *leaveOut) continue;
        if (std::find(project.repos.begin(), project.repos.end(), repo.id) != project.repos.end())
            holding << q(project.name);
    }
    if (!holding.isEmpty())
        text += QStringLiteral(" It leaves ") + holding.join(QStringLiteral(", ")) + QStringLiteral(" too.");
    return text;
}

}  // namespace tolvan::ui
