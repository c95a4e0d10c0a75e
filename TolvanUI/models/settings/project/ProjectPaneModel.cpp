/*
 * Edits one project record in place: each change is applied to a copy of the window's current
 * entry, shown in its list, then saved by a background task. Reads take their data from that list
 * rather than from the pane, so rows, switches and checks follow an edit as soon as it is shown.
 * Typed text is the exception: it is held in name_ and agentGlobs_ until a timed task or flush()
 * commits it. Background tasks capture guarded pointers or copies instead of relying on the pane,
 * because it may be destroyed while they are suspended.
 */
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"

#include <algorithm>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/AgentWorktreeGlobs.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/ComposeServices.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"
#include "TolvanUI/models/scope/files/FileTreeControls.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"
#include "TolvanUI/models/settings/project/ProjectPermissions.h"

namespace tolvan::ui {

namespace {

// Spaces and tabs only: a line break in a name is the user's to see.
QString projectPaneTrimmed(const QString& text) {
    // The range [from, to) shrinks from both ends. Two spaces, "Api" and a space give from 2 and
    // to 5, so "Api"; with text that is all blank, from meets to and the result is empty, which
    // commitName() refuses to store.
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    return text.mid(from, to - from);
}

// One glob per line. A project without the setting and one with an empty list both give empty
// text.
QString projectPaneGlobsText(const Project& project) {
    QStringList lines;
    if (project.agentWorktrees)
        for (const std::string& glob : *project.agentWorktrees) lines.push_back(QString::fromStdString(glob));
    return lines.join(u'\n');
}

}  // namespace

// name_ and agentGlobs_ are built from project_, not from the moved-from parameter. This relies on
// project_ being declared before them in the class, since members are initialized in declaration
// order.
ProjectPaneModel::ProjectPaneModel(Areas areas, Project project, QObject* parent)
    : QObject(parent),
      projects_(&areas.projects),
      git_(&areas.git),
      gitSteps_(&areas.gitSteps),
      tree_(&areas.tree),
      schemas_(&areas.schemas),
      compose_(&areas.compose),
      clock_(areas.clock),
      project_(std::move(project)),
      name_(QString::fromStdString(project_.name)),
      agentGlobs_(projectPaneGlobsText(project_)) {}

// Flushing in the destructor body matters: the members are still alive here, and the save it
// starts holds the project list itself, so it can finish without the pane.
ProjectPaneModel::~ProjectPaneModel() { flush(); }

// The reference may point into the window's list, so copy what is needed before showing another
// record or awaiting. project_ is not updated after construction; once the window is gone, this
// falls back to the record the pane was opened with.
const Project& ProjectPaneModel::project() const {
    if (projects_)
        for (const Project& listed : projects_->projects())
            if (listed.id == project_.id) return listed;
    return project_;
}

// Each call cancels the previous wait, so a burst of typing leads to one commit: changes at 0 and
// 400 ms are committed at about 1000 ms. The wait and the commit method come as a pair, because
// the commit must clear that same handle.
void ProjectPaneModel::startWait(TaskHandle<>& wait, void (ProjectPaneModel::*commit)()) {
    wait.cancel();
    QPointer<ProjectPaneModel> self(this);
    // The clock is captured by reference on its own, so the sleeping task does not reach through a
    // pane that may have been destroyed.
    wait = TaskHandle<>::start([self, commit, &clock = clock_](CancelToken token) -> QCoro::Task<> {
        const bool slept = co_await clock.sleep(kSaveWait, token);
        // Checked after the sleep and before the member call: the pane may be gone, or a later
        // change may have cancelled this wait.
        if (!slept || !self || token.isCancelled()) co_return;
        ((*self).*commit)();
    });
}

void ProjectPaneModel::setName(const QString& text) {
    if (text == name_) return;
    name_ = text;
    startWait(nameWait_, &ProjectPaneModel::commitName);
}

// Reached from the timed task, from flush() or directly, so it first ends a wait that may still be
// running.
void ProjectPaneModel::commitName() {
    nameWait_.cancel();
    // An empty handle is what makes waiting() false and keeps flush() from committing the same
    // text again. It is cleared even when nothing ends up being stored.
    nameWait_ = TaskHandle<>();
    const QString trimmed = projectPaneTrimmed(name_);
    // A blank name leaves the stored one in place, and a name that differs only by outer blanks
    // causes no save. name_ keeps the text as typed in both cases.
    if (trimmed.isEmpty() || trimmed.toStdString() == project().name) return;
    const std::string renamed = trimmed.toStdString();
    update([renamed](Project& p) { p.name = renamed; });
}

void ProjectPaneModel::setAgentGlobs(const QString& text) {
    if (text == agentGlobs_) return;
    agentGlobs_ = text;
    startWait(globsWait_, &ProjectPaneModel::commitAgentGlobs);
}

void ProjectPaneModel::commitAgentGlobs() {
    globsWait_.cancel();
    globsWait_ = TaskHandle<>();
    const auto globs = AgentWorktreeGlobs::patterns(agentGlobs_.toStdString());
    // The parsed patterns are compared, not the text, so an edit that parses to the same globs
    // neither saves nor reloads.
    if (globs == project().agentWorktrees) return;
    update([globs](Project& p) { p.agentWorktrees = globs; });
    // The repository ids are copied into the task, which calls a static method and so does not
    // depend on the pane.
    TaskHandle<>::start([git = git_, repos = project().repos](CancelToken) { return reloadWorktrees(git, repos); });
}

void ProjectPaneModel::flush() {
    if (nameWait_.isValid()) commitName();
    if (globsWait_.isValid()) commitAgentGlobs();
}

void ProjectPaneModel::update(const Change& change) {
    // Both copies are taken before showProject() changes the list that project() may refer into.
    // The old record is kept so that store() can put it back.
    Project before = project();
    Project updated = before;
    change(updated);
    if (projects_) projects_->showProject(updated);
    store(std::move(before), std::move(updated));
}

// Runs detached from the pane: a successful save clears an earlier error, a refused one sets it,
// and both touch the pane only while self is still set.
void ProjectPaneModel::store(Project before, Project updated) {
    if (!projects_) return;
    TaskHandle<>::start([projects = projects_, self = QPointer<ProjectPaneModel>(this), before = std::move(before),
                         updated = std::move(updated)](CancelToken) -> QCoro::Task<> {
        auto saving = projects->saveProject(updated);
        const std::optional<APIError> refused = co_await std::move(saving);
        if (!projects) co_return;
        if (!refused) {
            if (self && self->saveError_) {
                self->saveError_.reset();
                Q_EMIT self->saveErrorChanged();
            }
            co_return;
        }
        // A cancelled call is not treated as a refusal: no error is set and the list is not read
        // again.
        if (ClientCalls::isCancelled(*refused)) co_return;
        if (self) {
            self->saveError_ = QString::fromStdString(
                ErrorWording(refused->code, refused->message, refused->sqlstate, refused->detail, refused->hint)
                    .sentence);
            Q_EMIT self->saveErrorChanged();
        }
        // The list shows what the box holds, not what it refused.
        auto reading = projects->refreshProjects();
        co_await std::move(reading);
        if (!projects) co_return;
        const auto held = std::find_if(projects->projects().begin(), projects->projects().end(),
                                       [&](const Project& p) { return p.id == updated.id; });
        // Puts the old record back only if the list still holds exactly the refused one, as when
        // the refresh brought nothing new. With "A" renamed to "B" and refused, a list still
        // showing "B" returns to "A"; if it already shows "C" from a later edit or the box, it is
        // left alone.
        if (held != projects->projects().end() && *held == updated) projects->showProject(before);
    });
}

std::vector<ProjectPaneModel::Member> ProjectPaneModel::folderCandidates() const {
    if (!projects_ || !git_) return {};
    return ProjectMembers::folderCandidates(projects_->allRepos(), projects_->allRoots(), git_->refs());
}

std::vector<ProjectPaneModel::Member> ProjectPaneModel::connectionCandidates() const {
    if (!projects_) return {};
    return ProjectMembers::connectionCandidates(projects_->allConnections());
}

// Uses the same candidates and keys as available(), so a candidate is either a row here or offered
// there, and moves between the two when update() changes the project.
std::vector<ProjectPaneModel::Member> ProjectPaneModel::members(bool folders) const {
    return ProjectMembers::members(folders ? folderCandidates() : connectionCandidates(),
                                   ProjectMembers::projectKeys(project(), folders));
}

std::vector<ProjectPaneModel::Member> ProjectPaneModel::available(bool folders) const {
    return ProjectMembers::available(folders ? folderCandidates() : connectionCandidates(),
                                     ProjectMembers::projectKeys(project(), folders));
}

void ProjectPaneModel::addMember(const Member& member) {
    update([member](Project& p) { ProjectMembers::add(member, p); });
}

void ProjectPaneModel::removeFromProject(const Member& member) {
    update([member](Project& p) { ProjectMembers::remove(member, p); });
}

// Looks the record up afresh among the window's current lists, so the confirmation describes what
// is listed now, not what the row was built from.
std::optional<ProjectPaneModel::BoxRemoval> ProjectPaneModel::boxRemoval(const Member& member) const {
    if (!projects_ || !ProjectMembers::offersBoxRemoval(member.kind, projects_->ownBox())) return std::nullopt;
    return ProjectMembers::boxRemoval(member.id, member.kind, projects_->allRepos(), projects_->allRoots(),
                                      projects_->allConnections());
}

void ProjectPaneModel::forget(const BoxRemoval& removal) {
    if (!windowOpen()) return;
    // The removal is copied into the task, as the caller's object may be gone before the call
    // finishes.
    TaskHandle<>::start(
        [tree = tree_, schemas = schemas_, gitSteps = gitSteps_, removal](CancelToken) -> QCoro::Task<> {
            // Each call named before its await: g++ 12 mishandles temporaries there.
            if (const auto* root = std::get_if<FileRoot>(&removal.thing)) {
                auto removing = tree->removeFileRoot(root->id);
                co_await std::move(removing);
            } else if (const auto* connection = std::get_if<DBConnection>(&removal.thing)) {
                auto removing = schemas->deleteConnection(connection->id);
                co_await std::move(removing);
            } else {
                // Confirmed in the pane already: the removal does not ask again.
                PendingRemoval confirmed{std::get<GitRepo>(removal.thing)};
                auto removing = gitSteps->remove(std::move(confirmed));
                co_await std::move(removing);
            }
        });
}

void ProjectPaneModel::setSwitch(ProjectSharing::Switch which, bool on) {
    // Setting a switch to the state it already has would otherwise cost a save.
    if (ProjectPermissions::isOn(which, project()) == on) return;
    update([which, on](Project& p) { ProjectPermissions::set(which, on, p); });
}

void ProjectPaneModel::setComposeDefault(const std::string& group, const std::string& service) {
    // An empty service becomes an absent entry, so clearing a group that has none compares equal
    // below and saves nothing.
    const std::optional<std::string> entry = service.empty() ? std::nullopt : std::optional(service);
    if (project().composeDefault(group) == entry) return;
    update([group, entry](Project& p) { p.setComposeDefault(entry, group); });
}

std::vector<FileRoot> ProjectPaneModel::searchScopeRoots() const {
    std::vector<FileRoot> out;
    if (!projects_) return out;
    // Ids without a file root are left out and the project's order is kept: repositories {a},
    // folders {b, c} and listed roots {c, a} give a, c.
    std::vector<std::string> ids = project().repos;
    ids.insert(ids.end(), project().folders.begin(), project().folders.end());
    for (const std::string& id : ids) {
        const auto& roots = projects_->allRoots();
        const auto root = std::find_if(roots.begin(), roots.end(), [&](const FileRoot& r) { return r.id == id; });
        if (root != roots.end()) out.push_back(*root);
    }
    return out;
}

QCoro::Task<> ProjectPaneModel::loadMemberRefs() {
    QPointer<GitReads> git = git_;
    // Copied because the project list can change during an await. From the first await on, the
    // loop uses only locals, so it does not need the pane.
    const std::vector<std::string> repos = project().repos;
    for (const std::string& id : repos) {
        if (!git) co_return;
        // Asked again for each id, so refs that arrived during an earlier await are not loaded
        // twice.
        if (git->refs().refs(gitMainCheckoutPath(id)) || git->gitMissing()) continue;
        auto loading = git->loadRefs(id);
        co_await std::move(loading);
    }
}

QCoro::Task<> ProjectPaneModel::loadCompose() {
    QPointer<ComposeServices> compose = compose_;
    Project shown = project();
    std::vector<std::string> roots = shown.repos;
    roots.insert(roots.end(), shown.folders.begin(), shown.folders.end());
    for (const std::string& root : roots) {
        if (!compose) co_return;
        // A root with stacks already held is skipped, so calling this again loads just the roots
        // still lacking them.
        if (compose->composeStacks().contains(root)) continue;
        auto loading = compose->loadComposeStatus(root);
        co_await std::move(loading);
    }
}

// Static, with parameters by value: the coroutine keeps its own copies across awaits. Repositories
// are reloaded one after another, and it stops when the git area goes away.
QCoro::Task<> ProjectPaneModel::reloadWorktrees(QPointer<GitReads> git, std::vector<std::string> repos) {
    for (const std::string& id : repos) {
        if (!git) co_return;
        if (git->gitMissing()) continue;
        auto loading = git->loadWorktrees(id, true);
        co_await std::move(loading);
    }
}

}  // namespace tolvan::ui
