/*
 * Reads the project list once, answers queries from copies of the cached map and sends every later
 * change through commit, which edits a copy, writes it to disk and only then publishes it. commit
 * relies on a filled cache, so its callers run load first. A save from another device is judged by
 * applyRemoteRules twice, before the slow checks and again inside commit against the list of that
 * moment. Workspaces follow the projects: the first load gives ownerless ones to a project, and
 * remove hands them to an heir before the project goes.
 */
#include "TolvanDaemon/workspace/ProjectStore.h"

#include <algorithm>
#include <string_view>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/AgentWorktreeGlobs.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"

namespace tolvan {
namespace {

constexpr const char* kFileName = "projects.json";

// File errors reach callers as the box's one error type, naming the file
// (a full disk as diskFull).
template <class Work>
auto guarded(const char* what, Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        // The wording of `what` picks the message: text starting with "cannot read" reports a
        // failed read, and any other text a failed save.
        const bool reading = std::string_view(what).starts_with("cannot read");
        throw DaemonError::fileFailure(
            e, std::string(what) + " " + kFileName,
            reading ? "the box could not read the projects" : "the box could not save the projects");
    }
}

void requireSlug(const std::string& id) {
    if (isValidSlug(id)) return;
    // The id is already refused at this point; its length only decides which message explains why.
    if (id.size() > kMaxSlugBytes) {
        throw DaemonError::invalid("project id is too long: at most " + std::to_string(kMaxSlugBytes) +
                                   " bytes (as many letters a-z or digits, fewer in other scripts)");
    }
    throw DaemonError::invalid("project id must be a slug like falcon");
}

std::string trimmedName(const std::string& name) {
    std::string trimmed(trimWhitespaceAndLineEnds(name));
    if (trimmed.empty()) throw DaemonError::invalid("a project needs a name");
    return trimmed;
}

// Keeps the first of each id in the order sent: b, a, b becomes b, a.
std::vector<std::string> withoutRepeats(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& id : ids)
        if (seen.insert(id).second) out.push_back(id);
    return out;
}

std::vector<std::string> onlyKnown(const std::vector<std::string>& ids, const std::set<std::string>& known) {
    std::vector<std::string> out;
    for (const std::string& id : ids)
        if (known.contains(id)) out.push_back(id);
    return out;
}

// A glob list read again as the settings text field reads it, so a pattern
// that holds a line end becomes two and blank ones go.
std::optional<std::vector<std::string>> cleanedPatterns(const std::vector<std::string>& patterns) {
    std::string text;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (i > 0) text += '\n';
        text += patterns[i];
    }
    return AgentWorktreeGlobs::patterns(text);
}

// False and absent both come out absent, so a switch that is off is stored in one form only.
std::optional<bool> onOrAbsent(const std::optional<bool>& flag) {
    return flag == true ? std::optional<bool>(true) : std::nullopt;
}

// Returns a pointer into `projects`, or null when nothing is left after leaving out `except`. Of
// equal names the smaller id wins, because the map runs in id order and only a strictly smaller
// name replaces the first.
const Project* firstByName(const ProjectStore::Map& projects, const std::string* except = nullptr) {
    const Project* first = nullptr;
    for (const auto& [id, p] : projects) {
        if (except && id == *except) continue;
        if (!first || localizedStandardCompare(p.name, first->name) < 0) first = &p;
    }
    return first;
}

const Project* find(const ProjectStore::Map& projects, const std::string& id) {
    const auto it = projects.find(id);
    return it == projects.end() ? nullptr : &it->second;
}

// What another device may change, judged against the stored project (none
// counts as a project with every switch off). `sent` carries the switches and
// member lists as the device sent them; `out` receives the switches and
// compose defaults that are kept.
void applyRemoteRules(const Project& sent, const Project* existing, Project& out) {
    const bool shell = existing && existing->shellOn();
    const bool git = existing && existing->gitWritesOn();
    const bool files = existing && existing->fileEditsOn();
    if (sent.remoteShell == true && !shell)
        throw DaemonError::forbidden(
            "shell commands from other devices are turned on only on the computer that runs them (Settings → "
            "Projects)");
    if (sent.remoteGitWrites == true && !git)
        throw DaemonError::forbidden(
            "git writes from other devices are turned on only on the computer that has the repos (Settings → "
            "Projects)");
    if (sent.remoteFileWrites == true && !files)
        throw DaemonError::forbidden(
            "file edits from other devices are turned on only on the computer that has the files (Settings → "
            "Projects)");

    // A switch can be on only when `existing` is set, which is why the code inside may use it
    // without a null check.
    if (shell || git || files) {
        const auto refuse = [&](const std::string& id, const char* word) {
            throw DaemonError::forbidden(echoed(id) + " can join " + existing->name +
                                         " only on the computer: the project takes " + word + " from other devices");
        };
        // With several switches on, the message names the first of shell, git and files. Shell and
        // git together say "shell commands".
        const char* repoWord = shell ? "shell commands" : (git ? "git writes" : "file edits");
        for (const std::string& id : sent.repos)
            if (!existing->holds(id, ProjectSharing::Kind::Repo)) refuse(id, repoWord);
        // Git writes alone do not close the folder list: such a project refuses a new repository
        // but takes a new folder. Members it already holds pass in either case.
        if (shell || files) {
            const char* folderWord = shell ? "shell commands" : "file edits";
            for (const std::string& id : sent.folders)
                if (!existing->holds(id, ProjectSharing::Kind::Folder)) refuse(id, folderWord);
        }
    }

    // The stored switches win over the sent ones, so a device that sends a switch as off or leaves
    // it out does not turn it off.
    out.remoteShell = shell ? std::optional<bool>(true) : std::nullopt;
    out.remoteGitWrites = git ? std::optional<bool>(true) : std::nullopt;
    out.remoteFileWrites = files ? std::optional<bool>(true) : std::nullopt;
    // Compose defaults from another device count only while shell is on; `out` then keeps the
    // value the caller put there, otherwise the stored one is put back.
    if (!shell) out.composeDefaults = existing ? existing->composeDefaults : std::nullopt;
}

}  // namespace

// Building the JSONListFile creates the data folder, so a failure there leaves the constructor as
// a DaemonError. An empty `log` is replaced by the standard error sink.
ProjectStore::ProjectStore(const std::filesystem::path& dataDir, InvestigationStore& investigations, SeedHook seed,
                           OpenHook onOpen, KnownHook known, LogSink log)
    : file_(guarded("cannot create the folder of", [&] { return JSONListFile<Project>(dataDir, kFileName); })),
      investigations_(investigations),
      seed_(std::move(seed)),
      onOpen_(std::move(onOpen)),
      known_(std::move(known)),
      log_(log ? std::move(log) : standardErrorSink()) {}

ProjectStore::Map ProjectStore::load() {
    std::unique_lock lock(mutex_);
    while (!cache_ && loading_) {
        // Share the running first load: its result, or its error.
        const std::uint64_t attempt = loadAttempt_;
        changed_.wait(lock, [&] { return !loading_; });
        // The attempt number ties an error to the load this caller waited for. If attempt 1 failed
        // but attempt 2 has failed too before this thread wakes, failedAttempt_ is 2 and the loop
        // goes round instead of throwing another load's error.
        if (!cache_ && failedAttempt_ == attempt && loadError_) std::rethrow_exception(loadError_);
    }
    if (cache_) return *cache_;

    // From here loading_ keeps other callers out of firstLoad while the lock is released.
    loading_ = true;
    const std::uint64_t attempt = ++loadAttempt_;
    lock.unlock();
    try {
        Map loaded = firstLoad();
        lock.lock();
        if (!cache_) {  // a change made meanwhile wins
            cache_ = std::move(loaded);
            sorted_.reset();
        }
        loading_ = false;
        changed_.notify_all();
        return *cache_;
    } catch (...) {
        lock.lock();
        // cache_ stays empty, so a later call starts a new attempt rather than repeating this
        // error.
        loading_ = false;
        loadError_ = std::current_exception();
        failedAttempt_ = attempt;
        changed_.notify_all();
        throw;
    }
}

ProjectStore::Map ProjectStore::firstLoad() {
    // A damaged file is set aside and the projects that still read are
    // kept; with none left the store seeds one, as for a missing file.
    Map projects = guarded("cannot read", [&] { return file_.loadReadable(log_, "projects"); });
    // Ids name files of the investigation store; one that is not a slug can
    // only come from a hand edit and is left out rather than trusted.
    std::erase_if(projects, [](const auto& entry) { return !isValidSlug(entry.first); });

    if (projects.empty()) {
        Project seeded = seed_();
        if (!isValidSlug(seeded.id)) throw DaemonError::internal("the first project's id is not a slug");
        // With no known projects, every stored workspace goes to the seeded one. This runs before
        // the list is written, so if it throws there is still no saved list and the next load
        // seeds again.
        investigations_.migrateLegacyRecent(seeded.id, {});
        projects.emplace(seeded.id, seeded);
        guarded("cannot write", [&] { file_.save(projects); });
        return projects;
    }

    // All ids are passed, so a workspace that belongs to one of these projects stays where it is.
    // The list is not empty here, so firstByName cannot return null.
    std::set<std::string> ids;
    for (const auto& entry : projects) ids.insert(entry.first);
    try {
        // Ownerless workspaces join the first project; failing that is not fatal.
        investigations_.migrateLegacyRecent(firstByName(projects)->id, ids);
    } catch (const std::exception&) {}
    return projects;
}

// Runs `change` on a copy of the list. Returning false skips the write, and throwing leaves the
// list untouched. load() must have succeeded before, as cache_ is used unchecked. `change` runs
// under mutex_, so it must not call a method that takes the lock.
template <class Change>
void ProjectStore::commit(Change change) {
    std::unique_lock lock(mutex_);
    // The copy is taken only after the running write has ended, so it contains that writer's
    // change.
    changed_.wait(lock, [&] { return !writing_; });
    Map next = *cache_;
    if (!change(next)) return;
    // The file is written with the lock released; writing_ keeps other
    // writers out until the new list is published, so none loses this change.
    writing_ = true;
    lock.unlock();
    // The error is held back until writing_ is cleared; leaving earlier would make all later
    // writers wait forever.
    std::exception_ptr error;
    try {
        guarded("cannot write", [&] { file_.save(next); });
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    writing_ = false;
    // After a failed write the old list stays in memory, so callers never see a change that was
    // reported as failed.
    if (!error) {
        cache_ = std::move(next);
        sorted_.reset();
    }
    // Callers waiting for a load and callers waiting to write share this condition, so all are
    // woken and each checks its own flag.
    changed_.notify_all();
    if (error) std::rethrow_exception(error);
}

void ProjectStore::open(const std::string& id) {
    // The hook receives a project from this call's own copy, so the reference ends with the call.
    const Map projects = load();
    if (const Project* p = find(projects, id)) onOpen_(*p);
}

std::vector<Project> ProjectStore::list() { return *sortedList(); }

std::shared_ptr<const std::vector<Project>> ProjectStore::sortedList() {
    {
        std::lock_guard lock(mutex_);
        if (sorted_) return sorted_;
    }
    // load() takes mutex_ itself, so the block above has to release it first.
    const Map projects = load();
    auto out = std::make_shared<std::vector<Project>>();
    out->reserve(projects.size());
    for (const auto& entry : projects) out->push_back(entry.second);
    std::stable_sort(out->begin(), out->end(),
                     [](const Project& a, const Project& b) { return localizedStandardCompare(a.name, b.name) < 0; });
    std::lock_guard lock(mutex_);
    // Published only when nothing changed while it was sorted; a newer list
    // is sorted by the next caller.
    if (!sorted_ && cache_ && cache_->size() == projects.size() &&
        std::equal(cache_->begin(), cache_->end(), projects.begin(),
                   [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
        sorted_ = out;
    // A list that was not published still goes to this caller, showing the projects as load()
    // returned them.
    return out;
}

Project ProjectStore::project(const std::optional<std::string>& id) {
    const Map projects = load();
    if (id) {
        if (const Project* p = find(projects, *id)) return *p;
        throw DaemonError::notFound("no project " + echoed(*id));
    }
    if (const Project* p = firstByName(projects)) return *p;
    throw DaemonError::notFound("no project");
}

Project ProjectStore::save(const Project& sent, bool onComputer) {
    requireSlug(sent.id);
    Project p = sent;
    // On the computer itself no sharing rule applies. For another device this first pass refuses
    // early, before the known hook is run.
    if (!onComputer) {
        const Map projects = load();
        applyRemoteRules(sent, find(projects, sent.id), p);
    }
    p.name = trimmedName(sent.name);
    p.repos = withoutRepeats(p.repos);
    p.folders = withoutRepeats(p.folders);
    p.connections = withoutRepeats(p.connections);
    // Without the hook every id is kept. With it, ids that no longer exist are dropped silently
    // rather than failing the save.
    if (known_) {
        const Known known = known_();
        p.repos = onlyKnown(p.repos, known.repos);
        p.folders = onlyKnown(p.folders, known.folders);
        p.connections = onlyKnown(p.connections, known.connections);
    }
    p.remoteShell = onOrAbsent(p.remoteShell);
    p.remoteGitWrites = onOrAbsent(p.remoteGitWrites);
    p.remoteFileWrites = onOrAbsent(p.remoteFileWrites);
    // An absent list stays absent and is not turned into an empty one.
    if (p.agentWorktrees) p.agentWorktrees = cleanedPatterns(*p.agentWorktrees);

    // commit needs a filled cache, and a save made on the computer has not loaded the list yet.
    load();
    commit([&](Map& projects) {
        if (!onComputer) {
            // The computer may have changed the project while the hook ran:
            // judge again against what is stored now, so another device can
            // neither undo that change nor slip a member past it.
            Project asSent = sent;
            asSent.repos = p.repos;
            asSent.folders = p.folders;
            applyRemoteRules(asSent, find(projects, p.id), p);
        }
        // The stored project is replaced whole, so a field the sender left out is lost unless
        // applyRemoteRules put it back.
        projects[p.id] = p;
        return true;
    });
    return p;
}

bool ProjectStore::allowsRemoteFileWrites(const std::string& root) {
    const Map projects = load();
    // One sharing project is enough: a root held by two projects, one with file edits off and one
    // with them on, is open to edits.
    return std::any_of(projects.begin(), projects.end(),
                       [&](const auto& e) { return e.second.fileEditsOn() && e.second.containsRoot(root); });
}

bool ProjectStore::allowsRemoteShell(const std::string& root) {
    const Map projects = load();
    return std::any_of(projects.begin(), projects.end(),
                       [&](const auto& e) { return e.second.shellOn() && e.second.containsRoot(root); });
}

bool ProjectStore::allowsRemoteGitWrites(const std::string& root) {
    const Map projects = load();
    return std::any_of(projects.begin(), projects.end(),
                       [&](const auto& e) { return e.second.gitWritesAllowed() && e.second.containsRoot(root); });
}

void ProjectStore::removeMember(const std::string& id, ProjectSharing::Kind kind) {
    load();
    commit([&](Map& projects) {
        // Stays false when no project held the id; commit then writes nothing and the shared
        // sorted list remains the same object.
        bool changed = false;
        for (auto& [projectId, p] : projects) {
            std::vector<std::string>& members = kind == ProjectSharing::Kind::Repo     ? p.repos
                                                : kind == ProjectSharing::Kind::Folder ? p.folders
                                                                                       : p.connections;
            const auto before = members.size();
            std::erase(members, id);
            changed = changed || members.size() != before;
            // Starred branches are kept by repository id, so they go with the repository, and an
            // emptied map becomes absent.
            if (kind == ProjectSharing::Kind::Repo && p.starredBranches && p.starredBranches->erase(id) > 0) {
                changed = true;
                if (p.starredBranches->empty()) p.starredBranches.reset();
            }
        }
        return changed;
    });
}

void ProjectStore::remove(const std::string& id) {
    const Map projects = load();
    if (!find(projects, id)) throw DaemonError::notFound("no project " + echoed(id));
    if (projects.size() == 1) throw DaemonError::invalid("the last project cannot be deleted");
    // At least two projects exist here, so there is an heir. Its id is copied because it is needed
    // after the lookup.
    const std::string heir = firstByName(projects, &id)->id;

    // The workspaces move first: if that fails, the project is still there and still owns those
    // that did not move.
    investigations_.reassign(id, heir);

    commit([&](Map& current) {
        // If another call has deleted the project already, this one ends quietly without a write.
        if (!current.contains(id)) return false;
        // Another delete may have run meanwhile: the list must keep one project.
        if (current.size() == 1) throw DaemonError::invalid("the last project cannot be deleted");
        current.erase(id);
        return true;
    });
}

Project ProjectStore::defaultProject(const std::vector<GitRepo>& repos, const std::vector<FileRoot>& roots,
                                     const std::vector<DBConnection>& connections) {
    Project p;
    p.name = repos.empty() ? "Default" : repos.front().name;
    p.id = slugify(p.name);
    // A name may leave nothing for a slug, and firstLoad refuses a seed whose id is not one.
    if (p.id.empty()) p.id = "default";
    for (const GitRepo& r : repos) p.repos.push_back(r.id);
    // Roots that are repositories are left out, since they already count as members through
    // `repos`.
    for (const FileRoot& r : roots)
        if (!r.isRepo) p.folders.push_back(r.id);
    for (const DBConnection& c : connections) p.connections.push_back(c.id);
    return p;
}

}  // namespace tolvan
