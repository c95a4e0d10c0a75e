/*
 * Drives the window's models through the walk's opening steps and waits on the state they publish,
 * not on signals. The steps share two results: the root id found by adding the folder, without
 * which the later ones fail, and the subfolder path, which the file step searches first when it is
 * set. Each wait hands control back to the event loop, so models used after one are held by
 * QPointer and tested again. A step that cannot go on throws SmokeWalk::Failure, whose text the
 * walk prints.
 */
#include "TolvanUI/models/smoke/SmokeSteps.h"

#include <system_error>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/smoke/SmokeWalk.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

// A path with its links resolved, as far as it exists.
std::filesystem::path smokeResolved(const std::filesystem::path& path) {
    // The error_code overload reports a failure here instead of throwing; the path then comes back
    // as it was given.
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved;
}

// The text after the last dot, lower-cased: "a.tar.DB" gives "db", and a name without a dot or
// ending in one gives an empty string. A leading dot counts too, so ".db" gives "db".
std::string smokeExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return lowerAscii(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
}

}  // namespace

SmokeSteps::SmokeSteps(SmokeWalk& walk) : walk_(walk) {}

// "Data.SQLite3" matches; "db" has no dot and "x.db-wal" has the extension "db-wal", so neither
// does.
bool SmokeSteps::isSQLiteName(std::string_view name) {
    const std::string extension = smokeExtension(name);
    return extension == "sqlite" || extension == "sqlite3" || extension == "db";
}

// Takes the listings in order of preference, skipping null ones, and passes over folders, hidden
// names and SQLite files. The result points into the caller's listing and holds only as long as
// that listing is unchanged; null means nothing fits.
const FileEntry* SmokeSteps::fileToOpen(const std::vector<const std::vector<FileEntry>*>& listings) {
    for (const std::vector<FileEntry>* listing : listings) {
        if (listing == nullptr) continue;
        for (const FileEntry& entry : *listing)
            if (!entry.isDirectory && !entry.name.starts_with('.') && !isSQLiteName(entry.name)) return &entry;
    }
    return nullptr;
}

QCoro::Task<> SmokeSteps::addFolderStep() {
    QPointer<WindowPreferences> preferences(&walk_.areas().preferences);
    QPointer<FolderAdding> folderAdding(&walk_.areas().folderAdding);
    QPointer<ProjectList> projects(&walk_.areas().projects);
    QPointer<FileTree> tree(&walk_.areas().tree);
    walk_.areas().preferences.setSidebarTab(SidebarTab::Git);
    co_await walk_.settle(3);
    const std::string path = walk_.folder().string();
    // A task of its own, so that the switch to the Files tab below can fall while the folder is
    // still being added. It captures a weak pointer and a copy of the path, and does nothing if
    // the model has gone.
    TaskHandle<> adding = TaskHandle<>::start([folderAdding, path](CancelToken) -> QCoro::Task<> {
        std::string folder = path;
        std::optional<std::string> project;
        if (folderAdding) co_await folderAdding->addFolder(std::move(folder), std::move(project), AddOrigin::Window);
    });
    co_await walk_.areas().clock.sleep(0ms);
    if (!preferences) co_return;
    preferences->setSidebarTab(SidebarTab::Files);
    co_await walk_.settle(3);
    co_await adding.finished();

    // Both sides are resolved before comparing, so a folder named through a link still matches a
    // root stored under its real path.
    const std::filesystem::path wanted = smokeResolved(walk_.folder());
    std::string what1 = "the folder among the roots";
    std::function<bool()> condition1 = [this, projects, wanted] {
        if (!projects) return false;
        for (const FileRoot& root : projects->roots()) {
            // The test also stores the id it finds. As the wait returns only once this gave true,
            // root_ is set when it is dereferenced below.
            if (smokeResolved(root.path) != wanted) continue;
            root_ = root.id;
            return true;
        }
        return false;
    };
    co_await walk_.waitUntil(std::move(what1), std::move(condition1));
    const FileRef top{*root_, ""};
    std::string what2 = "the root's listing";
    std::function<bool()> condition2 = [tree, top] { return tree && tree->listings().contains(top); };
    co_await walk_.waitUntil(std::move(what2), std::move(condition2));
}

QCoro::Task<> SmokeSteps::expandSubfolderStep() {
    if (!root_) throw SmokeWalk::Failure{"no root"};
    QPointer<FileTree> weakTree(&walk_.areas().tree);
    FileTree& tree = walk_.areas().tree;
    const auto top = tree.listings().find(FileRef{*root_, ""});
    const FileEntry* chosen = nullptr;
    if (top != tree.listings().end())
        for (const FileEntry& entry : top->second)
            if (entry.isDirectory && !entry.name.starts_with('.')) {
                chosen = &entry;
                break;
            }
    if (chosen == nullptr) throw SmokeWalk::Failure{"no subfolder in the root"};
    // Copied because `chosen` points into the tree's listings, which can change once the folder is
    // toggled and the step waits.
    const std::string path = chosen->path;
    // The call is a toggle, so it is made only for a folder that is not expanded yet.
    if (!tree.expanded().contains(FileRef{*root_, path})) tree.toggleExpanded(*root_, path);
    subfolder_ = path;
    const FileRef folder{*root_, path};
    std::string what3 = path + "'s listing";
    std::function<bool()> condition3 = [weakTree, folder] { return weakTree && weakTree->listings().contains(folder); };
    co_await walk_.waitUntil(std::move(what3), std::move(condition3));
}

QCoro::Task<> SmokeSteps::fileCardStep() {
    if (!root_) throw SmokeWalk::Failure{"no root"};
    const auto& listings = walk_.areas().tree.listings();
    std::vector<const std::vector<FileEntry>*> candidates;
    // The subfolder's listing goes first, so its files win over the root's. A listing that is not
    // there is passed as null, which fileToOpen skips.
    if (subfolder_) {
        const auto sub = listings.find(FileRef{*root_, *subfolder_});
        candidates.push_back(sub == listings.end() ? nullptr : &sub->second);
    }
    const auto top = listings.find(FileRef{*root_, ""});
    candidates.push_back(top == listings.end() ? nullptr : &top->second);
    const FileEntry* entry = fileToOpen(candidates);
    if (entry == nullptr) throw SmokeWalk::Failure{"no file to open"};
    const std::string path = entry->path;
    const std::shared_ptr<WorkspaceCard> card = walk_.areas().cards.openers().openFile(*root_, path, std::nullopt);
    if (!card) throw SmokeWalk::Failure{"not a file card"};
    walk_.focus(card->id());
    QPointer<FileCardModel> file = dynamic_cast<FileCardModel*>(&card->model());
    if (!file) throw SmokeWalk::Failure{"not a file card"};
    std::string what4 = path + " read";
    // A closed card or a read error also ends the wait, so either is reported at once instead of
    // as a timeout; the checks after it tell the cases apart.
    std::function<bool()> condition4 = [file] { return !file || file->content() || file->error(); };
    co_await walk_.waitUntil(std::move(what4), std::move(condition4));
    if (!file) throw SmokeWalk::Failure{"not a file card"};
    if (file->error()) throw SmokeWalk::Failure{path + ": " + file->error()->message};
}

QCoro::Task<> SmokeSteps::gitChangesStep() {
    QPointer<GitState> git(&walk_.areas().git);
    const GitRepo* repo = nullptr;
    // A repo is matched by the root's id. No root and no matching repo end in the same failure.
    if (root_)
        for (const GitRepo& r : walk_.areas().projects.repos())
            if (r.id == *root_) {
                repo = &r;
                break;
            }
    if (repo == nullptr) throw SmokeWalk::Failure{"the folder is not a repo"};
    // Copied before the first wait, since `repo` points into the project list.
    const std::string id = repo->id;
    walk_.areas().preferences.setSidebarTab(SidebarTab::Git);
    co_await walk_.areas().git.loadStatus(id, true);
    if (!git) co_return;
    std::string what5 = "git status";
    std::function<bool()> condition5 = [git, id] { return git && git->statuses().contains(id); };
    co_await walk_.waitUntil(std::move(what5), std::move(condition5));
    const std::string from = git->defaultBranch(id);
    const std::shared_ptr<WorkspaceCard> card =
        walk_.areas().cards.openers().openDiffCard(id, from, "WORKTREE", std::nullopt);
    if (!card) throw SmokeWalk::Failure{"not a diff card"};
    walk_.focus(card->id());
    QPointer<DiffCardModel> diff = dynamic_cast<DiffCardModel*>(&card->model());
    if (!diff) throw SmokeWalk::Failure{"not a diff card"};
    std::string what6 = "the changes";
    // A summary counts only when loading is over, so one still being reloaded does not pass. A
    // closed card or an error ends the wait too.
    std::function<bool()> condition6 = [diff] {
        return !diff || (diff->result().summary() && !diff->result().loading()) || diff->result().error();
    };
    co_await walk_.waitUntil(std::move(what6), std::move(condition6));
    if (!diff) throw SmokeWalk::Failure{"not a diff card"};
    // Must come before the summary is read: the wait may have ended on an error with no summary.
    // Past this line the summary is set.
    if (diff->result().error()) throw SmokeWalk::Failure{diff->result().error()->message};
    // An empty diff fails the step, so the walk needs a folder whose working tree differs from the
    // default branch.
    if (diff->result().summary()->files.empty()) throw SmokeWalk::Failure{"no changed file in the working tree"};
}

}  // namespace tolvan::ui
