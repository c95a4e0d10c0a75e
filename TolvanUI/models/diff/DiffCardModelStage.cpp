// DiffCardModel: what staging, unstaging and discarding concern on a
// working-tree card, worked out from the status on every call, and handed
// to the window's hooks. Nothing here runs Git or stores a state.

#include "TolvanUI/models/diff/DiffCardModel.h"

#include <algorithm>

namespace tolvan::ui {
namespace {

// Turns status entries into stage states and user actions into requests for the window's hooks.
// Queries answer for one file, a list or a folder; the toggles and stageAll() build on them, pick
// the paths a command would change and pass those on. Discards take a longer way: paths are first
// widened to both ends of a rename, then wrapped with a name and a count of new files. An action
// whose permission or hook is missing, or that is left with no paths, ends without a call.
StageState diffStageStateOf(const GitStatusEntry& entry) {
    // Conflicted first, then "nothing staged": an untracked file has nothing
    // staged, so it is unstaged, and checking it stages it.
    if (entry.conflicted) return StageState::Conflicted;
    if (!entry.staged) return StageState::Unstaged;
    // Reached only with something staged, so a file that was staged and then edited again is
    // Partial.
    if (entry.unstaged) return StageState::Partial;
    return StageState::Staged;
}

// Leaves the hunk fields unset, so the request concerns whole files; perform() fills them in for a
// single hunk.
DiffStageRequest diffStageWhole(GitStageCommand command, std::vector<std::string> paths) {
    DiffStageRequest request;
    request.request.command = command;
    request.request.paths = std::move(paths);
    return request;
}

}  // namespace

std::map<std::string, GitStatusEntry> DiffCardModel::entriesByPath() const {
    std::map<std::string, GitStatusEntry> out;
    if (!status_) return out;
    // Keeping the first entry matches stageState(), which also stops at the first entry with the
    // path.
    for (const GitStatusEntry& entry : status_->entries) out.emplace(entry.path, entry);  // the first one stays
    return out;
}

// Nothing is returned in three cases the caller can't tell apart: the card is no working tree, no
// status is held, or the status does not list the path.
std::optional<StageState> DiffCardModel::stageState(const std::string& path) const {
    if (!isWorkingTree() || !status_) return std::nullopt;
    for (const GitStatusEntry& entry : status_->entries)
        if (entry.path == path) return diffStageStateOf(entry);
    return std::nullopt;
}

// Keeps the order of the given paths and leaves out unlisted and conflicted ones. The entries are
// indexed once, which spares a scan of the status for each path.
std::vector<std::pair<std::string, StageState>> DiffCardModel::stageStates(const std::vector<std::string>& paths) const {
    std::vector<std::pair<std::string, StageState>> out;
    if (!isWorkingTree()) return out;
    const auto entries = entriesByPath();
    for (const std::string& path : paths) {
        const auto entry = entries.find(path);
        if (entry == entries.end()) continue;
        const StageState state = diffStageStateOf(entry->second);
        if (state != StageState::Conflicted) out.emplace_back(path, state);
    }
    return out;
}

// Unlike stageStates() this keeps conflicted files, so they can be marked as well.
std::map<std::string, StageState> DiffCardModel::stageMarks(const std::vector<std::string>& paths) const {
    std::map<std::string, StageState> out;
    if (!isWorkingTree()) return out;
    const auto entries = entriesByPath();
    for (const std::string& path : paths)
        if (const auto entry = entries.find(path); entry != entries.end())
            out.emplace(path, diffStageStateOf(entry->second));
    return out;
}

void DiffCardModel::toggleStage(std::optional<std::string> path) {
    if (!path) path = selectedPath_;
    if (!path) return;
    const std::optional<StageState> state = stageState(*path);
    if (!state) return;
    if (*state == StageState::Conflicted) {
        if (canResolve_ && onConflict_) onConflict_(*path);
        return;
    }
    if (!canStage_ || !onStage_) return;
    // A partly staged file is staged in full first; only the next toggle, when it is Staged,
    // unstages it.
    onStage_(diffStageWhole(*state == StageState::Staged ? GitStageCommand::Unstage : GitStageCommand::Stage, {*path}));
}

void DiffCardModel::stageAll(GitStageCommand command, const std::vector<std::string>& paths) {
    if (!canStage_) return;
    std::vector<std::string> kept;
    for (const auto& [path, state] : stageStates(paths)) {
        // Files the command would not change are dropped. Of a staged, a partial and an unstaged
        // file, Stage keeps the last two and Unstage the first two. Discard matches neither test,
        // so it never gets as far as the hook.
        if (command == GitStageCommand::Stage && state != StageState::Staged) kept.push_back(path);
        if (command == GitStageCommand::Unstage && state != StageState::Unstaged) kept.push_back(path);
    }
    if (kept.empty() || !onStage_) return;
    onStage_(diffStageWhole(command, std::move(kept)));
}

std::optional<StageState> DiffCardModel::folderStageState(const std::vector<std::string>& paths) const {
    bool any = false;
    bool allStaged = true;
    bool allUnstaged = true;
    for (const std::string& path : paths) {
        const std::optional<StageState> state = stageState(path);
        // Unlisted and conflicted files have no say: a staged file next to a conflicted one still
        // gives Staged.
        if (!state || *state == StageState::Conflicted) continue;
        any = true;
        allStaged = allStaged && *state == StageState::Staged;
        allUnstaged = allUnstaged && *state == StageState::Unstaged;
    }
    // Needed because both flags start out true, and a folder with no file that counts would
    // otherwise be reported as Staged.
    if (!any) return std::nullopt;
    if (allStaged) return StageState::Staged;
    if (allUnstaged) return StageState::Unstaged;
    return StageState::Partial;
}

// Works like a checkbox over the folder: anything not fully staged means staging, and only when
// all files that count are staged are they unstaged.
void DiffCardModel::toggleFolderStage(const std::vector<std::string>& paths) {
    if (!canStage_ || !onStage_) return;
    std::vector<std::string> left;
    std::vector<std::string> notStaged;
    for (const std::string& path : paths) {
        const std::optional<StageState> state = stageState(path);
        if (!state || *state == StageState::Conflicted) continue;
        left.push_back(path);
        if (*state != StageState::Staged) notStaged.push_back(path);
    }
    if (left.empty()) return;
    // Only the files that need it are sent, so those already staged are not staged again. In the
    // other branch the list holds staged files alone.
    if (!notStaged.empty()) onStage_(diffStageWhole(GitStageCommand::Stage, std::move(notStaged)));
    else onStage_(diffStageWhole(GitStageCommand::Unstage, std::move(left)));
}

// Widens the paths to what a discard has to cover. For a rename from a.txt to b.txt, asking for
// either name also tries the other, so that half a rename is not left behind. The result keeps the
// order in which paths were first found.
std::vector<std::string> DiffCardModel::discardPaths(const std::vector<std::string>& paths) const {
    std::vector<std::string> taken;
    if (!canDiscard_) return taken;
    const auto entries = entriesByPath();
    std::map<std::string, std::string> newPathOf;  // status: old path to its entry's path
    if (status_)
        for (const GitStatusEntry& entry : status_->entries)
            if (entry.oldPath) newPathOf.emplace(*entry.oldPath, entry.path);
    std::map<std::string, std::string> oldPathOf;  // summary: path to its old path
    if (summary_)
        for (const GitFileChange& file : summary_->files)
            if (file.oldPath) oldPathOf.emplace(file.path, *file.oldPath);

    const auto take = [&](const std::string& candidate) {
        const auto entry = entries.find(candidate);
        // A candidate needs a status entry of its own, so an old name the status does not list
        // falls away here; conflicted files are never offered for discard.
        if (entry == entries.end() || entry->second.conflicted) return;
        if (std::find(taken.begin(), taken.end(), candidate) != taken.end()) return;
        taken.push_back(candidate);
    };
    for (const std::string& path : paths) {
        take(path);
        if (const auto old = oldPathOf.find(path); old != oldPathOf.end()) take(old->second);
        if (const auto renamed = newPathOf.find(path); renamed != newPathOf.end()) take(renamed->second);
    }
    return taken;
}

// Prepares a discard and hands it over as pending; no file is touched here. The name is passed
// through as given and may be empty.
void DiffCardModel::rollback(const std::vector<std::string>& paths, std::optional<std::string> named) {
    if (!canDiscard_) return;
    std::vector<std::string> discarded = discardPaths(paths);
    if (discarded.empty() || !onRollback_) return;
    const auto entries = entriesByPath();
    std::int64_t newFiles = 0;
    for (const std::string& path : discarded) {
        // at() can't fail here: discardPaths() returns only paths that have an entry, and the
        // status has not changed since.
        const GitStatusEntry& entry = entries.at(path);
        // New files are counted apart from the rest, whether untracked or already staged as added.
        if (entry.untracked || entry.staged == GitFileChange::Status::Added) ++newFiles;
    }
    PendingDiscard pending;
    pending.checkout = repoID_;
    pending.request.command = GitStageCommand::Discard;
    pending.request.paths = std::move(discarded);
    pending.named = std::move(named);
    pending.newFiles = newFiles;
    onRollback_(pending);
}

std::vector<std::string> DiffCardModel::filesUnder(const std::string& folder) const {
    std::vector<std::string> out;
    if (!summary_) return out;
    // The slash keeps neighbours out: src matches src/a.cpp but not src2/a.cpp.
    const std::string prefix = folder + "/";
    for (const GitFileChange& file : summary_->files)
        if (file.path.starts_with(prefix)) out.push_back(file.path);
    return out;
}

void DiffCardModel::rollbackFolder(const std::string& folder) {
    const std::vector<std::string> paths = filesUnder(folder);
    // The count is taken after widening and filtering, so it can differ from the number of files
    // in the folder. With 0 the label is built but never used, as rollback() returns first.
    const std::size_t n = discardPaths(paths).size();
    const std::string count = n == 1 ? std::string("1 file") : std::to_string(n) + " files";
    rollback(paths, folder + " (" + count + ")");
}

void DiffCardModel::rollbackAll() {
    const std::vector<std::string> paths = discardPaths(order_);
    std::optional<std::string> named;
    // A single path gets no collective name. Three paths read "all 3 files", or "the 3 filtered
    // files" while the list is filtered.
    if (paths.size() >= 2) {
        const std::string n = std::to_string(paths.size());
        named = listFiltered_ ? "the " + n + " filtered files" : "all " + n + " files";
    }
    rollback(paths, std::move(named));
}

}  // namespace tolvan::ui
