/*
 * Turns the stage, rollback and conflict actions of a changes card into requests and hands them to
 * the window's hooks. States and path lists are worked out from the card's status and summary on
 * each call, so a new status shows in the next answer without any refresh here. An action needs
 * its permission, a set hook and at least one fitting path; lacking one of these it ends silently.
 * The folder and whole-list rollbacks only choose paths and wording, then go through the same
 * rollback as a single file.
 */
#include "TolvanUI/models/diff/DiffStaging.h"

#include <algorithm>

namespace tolvan::ui {
namespace {

StageState diffStageStateOf(const GitStatusEntry& entry) {
    // Conflicted first, then "nothing staged": an untracked file has nothing
    // staged, so it is unstaged, and checking it stages it.
    if (entry.conflicted) return StageState::Conflicted;
    if (!entry.staged) return StageState::Unstaged;
    // Both sides are set when a file was staged and then edited further.
    if (entry.unstaged) return StageState::Partial;
    return StageState::Staged;
}

// Sets no hunk, so the request concerns its paths as a whole and DiffStageRequest::matches accepts
// any current diff for it.
DiffStageRequest diffStageWhole(GitStageCommand command, std::vector<std::string> paths) {
    DiffStageRequest request;
    request.request.command = command;
    request.request.paths = std::move(paths);
    return request;
}

}  // namespace

DiffStaging::DiffStaging(Card card, QObject* parent) : QObject(parent), card_(std::move(card)) {}

// The signal goes out only on a real change, and after all three are stored, so a slot that reads
// them sees the new set together.
void DiffStaging::setPermissions(bool canStage, bool canDiscard, bool canResolve) {
    if (canStage_ == canStage && canDiscard_ == canDiscard && canResolve_ == canResolve) return;
    canStage_ = canStage;
    canDiscard_ = canDiscard;
    canResolve_ = canResolve;
    Q_EMIT permissionsChanged();
}

std::map<std::string, GitStatusEntry> DiffStaging::entriesByPath() const {
    std::map<std::string, GitStatusEntry> out;
    if (!card_.status) return out;
    // Should a path be listed twice, the first entry wins, which agrees with stageState: its scan
    // also stops at the first match.
    for (const GitStatusEntry& entry : card_.status->entries) out.emplace(entry.path, entry);  // the first one stays
    return out;
}

std::optional<StageState> DiffStaging::stageState(const std::string& path) const {
    if (!card_.isWorkingTree() || !card_.status) return std::nullopt;
    for (const GitStatusEntry& entry : card_.status->entries)
        if (entry.path == path) return diffStageStateOf(entry);
    return std::nullopt;
}

// Keeps the order of `paths` and drops those without a status entry as well as conflicted ones,
// which can be neither staged nor unstaged from here. The map is built once, so a long list does
// not scan the status again for each path.
std::vector<std::pair<std::string, StageState>> DiffStaging::stageStates(const std::vector<std::string>& paths) const {
    std::vector<std::pair<std::string, StageState>> out;
    if (!card_.isWorkingTree()) return out;
    const auto entries = entriesByPath();
    for (const std::string& path : paths) {
        const auto entry = entries.find(path);
        if (entry == entries.end()) continue;
        const StageState state = diffStageStateOf(entry->second);
        if (state != StageState::Conflicted) out.emplace_back(path, state);
    }
    return out;
}

std::map<std::string, StageState> DiffStaging::stageMarks(const std::vector<std::string>& paths) const {
    std::map<std::string, StageState> out;
    if (!card_.isWorkingTree()) return out;
    const auto entries = entriesByPath();
    for (const std::string& path : paths)
        if (const auto entry = entries.find(path); entry != entries.end())
            out.emplace(path, diffStageStateOf(entry->second));
    return out;
}

void DiffStaging::toggleStage(std::optional<std::string> path) {
    if (!path) path = card_.selected;
    if (!path) return;
    const std::optional<StageState> state = stageState(*path);
    if (!state) return;
    // Conflicts come before the staging permission because they answer to `canResolve_`: a card
    // that may resolve but not stage still opens the conflict.
    if (*state == StageState::Conflicted) {
        if (canResolve_ && onConflict_) onConflict_(*path);
        return;
    }
    if (!canStage_ || !onStage_) return;
    // Only a fully staged file is unstaged. A partial one is staged, so a second toggle, once the
    // status shows it staged, takes it all back out.
    onStage_(diffStageWhole(*state == StageState::Staged ? GitStageCommand::Unstage : GitStageCommand::Stage, {*path}));
}

void DiffStaging::stageAll(GitStageCommand command, const std::vector<std::string>& paths) {
    if (!canStage_) return;
    std::vector<std::string> kept;
    // Leaves out paths already where the command would bring them. A partial path passes both
    // tests: with a.txt staged, b.txt partial and c.txt unstaged, Stage sends b and c, Unstage
    // sends a and b.
    for (const auto& [path, state] : stageStates(paths)) {
        if (command == GitStageCommand::Stage && state != StageState::Staged) kept.push_back(path);
        if (command == GitStageCommand::Unstage && state != StageState::Unstaged) kept.push_back(path);
    }
    if (kept.empty() || !onStage_) return;
    onStage_(diffStageWhole(command, std::move(kept)));
}

// Sums up the files below a folder, ignoring conflicted and unlisted paths; none when no other
// path remains. One staged and one unstaged file give Partial, and so does a single partial file,
// since it clears both flags.
std::optional<StageState> DiffStaging::folderStageState(const std::vector<std::string>& paths) const {
    bool any = false;
    bool allStaged = true;
    bool allUnstaged = true;
    for (const std::string& path : paths) {
        const std::optional<StageState> state = stageState(path);
        if (!state || *state == StageState::Conflicted) continue;
        any = true;
        allStaged = allStaged && *state == StageState::Staged;
        allUnstaged = allUnstaged && *state == StageState::Unstaged;
    }
    if (!any) return std::nullopt;
    if (allStaged) return StageState::Staged;
    if (allUnstaged) return StageState::Unstaged;
    return StageState::Partial;
}

void DiffStaging::toggleFolderStage(const std::vector<std::string>& paths) {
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
    // Anything short of fully staged makes the toggle a Stage, sent for just those files; only
    // when all are staged does it unstage the lot. This matches folderStageState: Unstaged and
    // Partial lead to Stage, Staged to Unstage.
    if (!notStaged.empty()) onStage_(diffStageWhole(GitStageCommand::Stage, std::move(notStaged)));
    else onStage_(diffStageWhole(GitStageCommand::Unstage, std::move(left)));
}

// Widens the given paths to both ends of a rename, since discarding one end alone would leave half
// of it behind. Status and summary may pair files differently, so both are asked. If the summary
// has b.txt renamed from a.txt while the status lists the two apart, b.txt takes both; if the
// status entry b.txt names a.txt as its old path, a.txt leads to b.txt.
std::vector<std::string> DiffStaging::discardPaths(const std::vector<std::string>& paths) const {
    std::vector<std::string> taken;
    if (!canDiscard_) return taken;
    const auto entries = entriesByPath();
    std::map<std::string, std::string> newPathOf;  // status: old path to its entry's path
    if (card_.status)
        for (const GitStatusEntry& entry : card_.status->entries)
            if (entry.oldPath) newPathOf.emplace(*entry.oldPath, entry.path);
    std::map<std::string, std::string> oldPathOf;  // summary: path to its old path
    if (card_.summary)
        for (const GitFileChange& file : card_.summary->files)
            if (file.oldPath) oldPathOf.emplace(file.path, *file.oldPath);

    // Only paths with a status entry of their own are taken, each once and never a conflicted one.
    // The linear search keeps the order in which they were found.
    const auto take = [&](const std::string& candidate) {
        const auto entry = entries.find(candidate);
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

void DiffStaging::rollback(const std::vector<std::string>& paths, std::optional<std::string> named) {
    if (!canDiscard_) return;
    std::vector<std::string> discarded = discardPaths(paths);
    if (discarded.empty() || !onRollback_) return;
    const auto entries = entriesByPath();
    std::int64_t newFiles = 0;
    for (const std::string& path : discarded) {
        // `at` finds every path, because discardPaths returns only keys of this same map, built
        // from the same status.
        const GitStatusEntry& entry = entries.at(path);
        // Untracked files and files staged as added both count as new.
        if (entry.untracked || entry.staged == GitFileChange::Status::Added) ++newFiles;
    }
    PendingDiscard pending;
    pending.checkout = card_.repoID;
    pending.request.command = GitStageCommand::Discard;
    pending.request.paths = std::move(discarded);
    pending.named = std::move(named);
    pending.newFiles = newFiles;
    // Nothing is discarded here: the hook receives the question together with the checkout it was
    // asked for.
    onRollback_(pending);
}

std::vector<std::string> DiffStaging::filesUnder(const std::string& folder) const {
    std::vector<std::string> out;
    if (!card_.summary) return out;
    // The slash keeps siblings out: "src" covers "src/a.cpp" but not "src2/a.cpp".
    const std::string prefix = folder + "/";
    for (const GitFileChange& file : card_.summary->files)
        if (file.path.starts_with(prefix)) out.push_back(file.path);
    return out;
}

void DiffStaging::rollbackFolder(const std::string& folder) {
    const std::vector<std::string> paths = filesUnder(folder);
    // Counts what would really be discarded, not what the folder lists: conflicted files drop out
    // and rename partners come in. At zero the text goes unused, as rollback then returns early.
    const std::size_t n = discardPaths(paths).size();
    const std::string count = n == 1 ? std::string("1 file") : std::to_string(n) + " files";
    rollback(paths, folder + " (" + count + ")");
}

void DiffStaging::rollbackAll() {
    const std::vector<std::string> paths = discardPaths(card_.list.order());
    std::optional<std::string> named;
    // A single path gets no wording of its own; from two on the text says whether a filter
    // narrowed the list.
    if (paths.size() >= 2) {
        const std::string n = std::to_string(paths.size());
        named = card_.list.filtered() ? "the " + n + " filtered files" : "all " + n + " files";
    }
    rollback(paths, std::move(named));
}

}  // namespace tolvan::ui
