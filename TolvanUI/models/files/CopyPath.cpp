/*
 * Finds the path text for a card and can put it on the clipboard. copyActiveCardPath takes the
 * workspace's active card through activeCardPath to cardPath, which picks fileCardPath or
 * changesFilePath by what the card is. Those two look up a folder only for the full style and
 * otherwise return the path as given. Folders come from the scope and the loaded worktrees in
 * Places, which holds references, so what they refer to must outlive it.
 */
#include "TolvanUI/models/files/CopyPath.h"

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/CopyPathStyle.h"
#include "TolvanUI/models/cards/SelectsChangedFile.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui::CopyPath {
namespace {

// The style is asked for on each call; nothing is remembered here.
bool copyPathIsFull(const Places& places) { return CopyPathStyles::current(places.prefs) == CopyPathStyle::Full; }

QString copyPathJoined(const std::string& folder, const std::string& path) {
    // "/srv/app" and "src/main.cpp" give "/srv/app/src/main.cpp".
    return QString::fromStdString(folder + "/" + path);
}

// The folder of a root: the root with that id among all the box's roots,
// else the loaded worktree with that checkout id.
std::optional<std::string> copyPathRootFolder(const Places& places, const std::string& rootId) {
    for (const FileRoot& root : places.scope.allRoots())
        if (root.id == rootId) return root.path;
    if (const auto worktree = places.git.worktree(rootId)) return worktree->path;
    return std::nullopt;
}

// The folder of a checkout: its loaded worktree, else its repository (the
// id before the first "--").
std::optional<std::string> copyPathCheckoutFolder(const Places& places, const std::string& checkoutId) {
    // The worktree has to be tried first: the repository lookup below uses only the main part of
    // the id, so it would give a linked worktree's file the main checkout's folder.
    if (const auto worktree = places.git.worktree(checkoutId)) return worktree->path;
    const std::string repoId = gitMainCheckoutPath(checkoutId);
    for (const GitRepo& repo : places.scope.allRepos())
        if (repo.id == repoId) return repo.path;
    return std::nullopt;
}

}  // namespace

QString fileCardPath(const Places& places, const std::string& rootId, const std::string& path) {
    // An unknown root is no failure: the path inside the root is returned, so the caller has
    // something to copy even with the full style.
    if (copyPathIsFull(places))
        if (const auto folder = copyPathRootFolder(places, rootId)) return copyPathJoined(*folder, path);
    return QString::fromStdString(path);
}

QString changesFilePath(const Places& places, const std::string& checkoutId, const std::string& path) {
    if (copyPathIsFull(places))
        if (const auto folder = copyPathCheckoutFolder(places, checkoutId)) return copyPathJoined(*folder, path);
    return QString::fromStdString(path);
}

std::optional<QString> cardPath(const Places& places, const CardModel& card) {
    // A file card is settled inside this branch and never reaches the changed-file test below.
    if (card.kind() == CardKind::File) {
        if (const auto facts = card.fileFacts()) return fileCardPath(places, facts->rootId, facts->path);
        // A file card whose model does not report its file still names it in its body.
        const CardBody body = card.body();
        if (const auto* file = body.as<CardBody::File>()) return fileCardPath(places, file->root, file->path);
        return std::nullopt;
    }
    // Cards are recognised here by the interface they implement, not by their kind. For a card
    // without it the cast gives null and the function ends with none.
    if (const auto* changes = dynamic_cast<const SelectsChangedFile*>(&card))
        if (const auto selected = changes->selectedPath())
            return changesFilePath(places, changes->checkoutId(), *selected);
    return std::nullopt;
}

std::optional<QString> activeCardPath(const Places& places, const Workspace& workspace) {
    const auto card = workspace.activeCard();
    if (!card) return std::nullopt;
    return cardPath(places, card->model());
}

bool copyActiveCardPath(const Places& places, const Workspace& workspace, SystemActions& system) {
    const auto text = activeCardPath(places, workspace);
    // Leaves before the clipboard is touched, so its earlier contents survive when there is no
    // path.
    if (!text) return false;
    copy(system, *text);
    return true;
}

// copyActiveCardPath also ends here, so a change to how text reaches the clipboard applies to the
// command as well.
void copy(SystemActions& system, const QString& text) { system.copyText(text); }

}  // namespace tolvan::ui::CopyPath
