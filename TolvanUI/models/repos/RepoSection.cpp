/*
 * Builds the flat list of rows the repository section shows and answers lookups on the loaded Git
 * state. Signals of the Git, project and sidebar areas end in scheduleRefresh(), which asks for
 * one gathered refresh(); that builds a fresh list through the append functions, swaps it in,
 * reports a difference and then starts the loads of newly open repositories. Rows are plain values
 * found by key, and a prefix such as "r:" or "c:" keeps keys apart when a repository and its
 * checkout share an id. areas_ holds references, so code that can run after the window has gone
 * tests live_ before touching them.
 */
#include "TolvanUI/models/repos/RepoSection.h"

#include <algorithm>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitparsers/BranchList.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/repos/AgentsOpen.h"
#include "TolvanUI/models/repos/RepoBranchRows.h"
#include "TolvanUI/models/repos/RepoRowActions.h"
#include "TolvanUI/models/repos/RepoTexts.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"

namespace tolvan::ui {
namespace {

QString repoSectionQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The branch and action helpers get *this while the section is still being built. They are
// declared last in the class, so the rows, hooks and view state they reach through it exist before
// them and are destroyed after them.
RepoSection::RepoSection(Areas areas, QObject* parent)
    : QObject(parent),
      areas_(areas),
      live_(&areas.git),
      agentsOpen_(new AgentsOpen(this)),
      branches_(std::make_unique<RepoBranchRows>(*this, areas)),
      actions_(std::make_unique<RepoRowActions>(*this, areas)) {
    connect(agentsOpen_, &AgentsOpen::changed, this, &RepoSection::scheduleRefresh);
    GitReads& git = areas_.git;
    // An initializer list has one element type, so just signals with the same parameters can share
    // this loop; one with other parameters needs a connect of its own.
    for (auto signal : {&GitReads::refsChanged, &GitReads::worktreesChanged, &GitReads::repoStatusChanged,
                        &GitReads::stashesChanged, &GitReads::activeWorktreeChanged})
        connect(&git, signal, this, &RepoSection::scheduleRefresh);
    connect(&git, &GitReads::environmentChanged, this, &RepoSection::scheduleRefresh);
    connect(&areas_.projects, &ProjectScope::projectsChanged, this, &RepoSection::scheduleRefresh);
    connect(&areas_.projects, &ProjectScope::scopeChanged, this, &RepoSection::scheduleRefresh);
    connect(&areas_.projects, &ProjectScope::projectIdChanged, this, &RepoSection::scheduleRefresh);
    connect(&areas_.sidebar, &SidebarControls::foldsChanged, this, &RepoSection::scheduleRefresh);
    // The first build is queued as well, so rows() is empty right after construction, and an owner
    // that calls setHooks() straight away has its hooks in place for it.
    scheduleRefresh();
}

// Defaulted here and not in the header, where RepoBranchRows and RepoRowActions are just declared:
// unique_ptr needs the complete types to delete them.
RepoSection::~RepoSection() = default;

// Reads the areas without testing live_, so a caller must know that the window still exists;
// refresh() has tested it before the rows ask.
bool RepoSection::allowsGitWrites() const {
    return WindowPermissions::allowsGitWrites(areas_.projects.ownBox(), areas_.projects.projects(),
                                              areas_.projects.projectId());
}

void RepoSection::addRepo() const {
    if (addRepo_) addRepo_();
}

void RepoSection::scheduleRefresh() { refreshOnce_.request(); }

// The pointer goes into rows_ and is invalid after the next refresh() that replaces the list. Copy
// the row before doing anything that may rebuild.
const RepoRow* RepoSection::row(const QString& key) const {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const RepoRow& r) { return r.key == key; });
    return it == rows_.end() ? nullptr : &*it;
}

bool RepoSection::isOpen(const std::string& repoId) const {
    return live_ && areas_.sidebar.folds().isOpen(repoId, SidebarFolds::List::Git, true);
}

// The flag is one for the program, not one per repository, so folding the group in one repository
// folds it in all of them. Without the window the group counts as unfolded.
bool RepoSection::worktreesFolded() const {
    return live_ && areas_.prefs.boolValue(QString::fromLatin1(kWorktreesFoldedKey), false);
}

bool RepoSection::branchesFolded() const {
    return live_ && areas_.prefs.boolValue(QString::fromLatin1(kBranchesFoldedKey), false);
}

// Changes just the set. The rows show the new state after the next refresh(), which the caller has
// to bring about.
void RepoSection::setStashesOpen(const std::string& checkout, bool open) {
    if (open) stashesOpen_.insert(checkout);
    else stashesOpen_.erase(checkout);
}

// Any name other than "Worktrees" toggles the Branches group. The rebuild runs at once rather than
// queued, so the rows are up to date when this returns.
void RepoSection::toggleGroup(const std::string& group) {
    if (!live_) return;
    const char* key = group == "Worktrees" ? kWorktreesFoldedKey : kBranchesFoldedKey;
    areas_.prefs.setBool(QString::fromLatin1(key), !areas_.prefs.boolValue(QString::fromLatin1(key), false));
    refresh();
}

// Updates the affected rows in place, without a rebuild, and emits hoveredChanged() instead of
// rowsChanged().
void RepoSection::setHovered(const QString& rowId, bool hovering) {
    const std::optional<QString> before = hovered_;
    // A leave counts only for the row that is hovered now. When the pointer moves from A to B and
    // the enter of B comes before the leave of A, the late leave finds B in hovered_ and changes
    // nothing.
    if (hovering) hovered_ = rowId;
    else if (hovered_ == rowId) hovered_.reset();
    if (before == hovered_) return;
    // Only branch rows change with the hover: their button replaces the details.
    for (RepoRow& r : rows_) {
        if (r.kind != RepoRow::Kind::Branch) continue;
        // Has to be put together the same way as the rowId the caller passes: "b:", the repository
        // id, then the branch name with nothing between them.
        const QString id = QStringLiteral("b:") + repoSectionQ(r.repoId + r.branch);
        // At most the row that lost the hover and the one that gained it go on; the others keep
        // their labels.
        if (id != rowId && (!before || id != *before)) continue;
        const std::optional<GitRepo> owner = repo(r.repoId);
        // Cleared before the checks below, so the row that lost the hover, or a branch with no
        // action, ends up without a button.
        r.hoverLabel.clear();
        r.hoverHelp.clear();
        const std::vector<GitRef>* refs = live_ ? areas_.git.refs().refs(r.repoId) : nullptr;
        if (!owner || !refs || hovered_ != id) continue;
        const auto byName = refsByName(*refs);
        const auto it = byName.find(r.branch);
        if (it == byName.end()) continue;
        if (const auto action = branches_->branchAction(*owner, it->second)) {
            r.hoverLabel = action->first;
            r.hoverHelp = action->second;
        }
    }
    Q_EMIT hoveredChanged();
}

std::optional<GitRepo> RepoSection::repo(const std::string& repoId) const {
    if (!live_) return std::nullopt;
    for (const GitRepo& r : areas_.projects.repos())
        if (r.id == repoId) return r;
    return std::nullopt;
}

// Takes the window's clock while there is one, so ages follow the same time as the rest of the
// window, and the system time afterwards.
Timestamp RepoSection::now() const {
    if (!live_) return Timestamp::now();
    return areas_.clock.wallStamp();
}

// Asks the sources in order: the status of the active checkout, its worktree entry, then the ref
// marked as HEAD. A detached checkout has no branch in the first two and falls through.
std::optional<std::string> RepoSection::currentBranch(const std::string& repoId) const {
    if (!live_) return std::nullopt;
    const GitReads& git = areas_.git;
    const std::string checkout = git.activeCheckout(repoId);
    if (const auto status = git.repoStatus(checkout); status && status->branch) return status->branch;
    if (const auto entry = git.worktree(checkout); entry && entry->branch) return entry->branch;
    // The HEAD mark in the refs is used for the main checkout only, whose id is the repository id.
    // For another worktree it could name a branch that is checked out elsewhere.
    if (checkout != repoId) return std::nullopt;
    if (const std::vector<GitRef>* refs = git.refs().refs(repoId))
        for (const GitRef& ref : *refs)
            if (ref.isHead) return ref.name;
    return std::nullopt;
}

// An empty string and nullopt differ: the first means the worktree is known but has neither branch
// nor commit, the second that nothing is loaded to tell. A detached worktree at 3f9a1c2b7d04 gives
// "3f9a1c2b".
std::optional<QString> RepoSection::checkoutLabel(const std::string& repoId) const {
    if (!live_) return std::nullopt;
    const GitReads& git = areas_.git;
    if (const auto entry = git.worktree(git.activeCheckout(repoId))) {
        if (entry->branch) return repoSectionQ(*entry->branch);
        if (entry->head) return repoSectionQ(entry->head->substr(0, 8));
        return QString();
    }
    if (const std::vector<GitRef>* refs = git.refs().refs(repoId))
        for (const GitRef& ref : *refs)
            if (ref.isHead) return repoSectionQ(ref.name);
    return std::nullopt;
}

// The hook, when set, decides alone. Otherwise the stars come from the window's project, and the
// default branch stands in when there is no project, no star map or no entry for this repository.
// An entry with an empty list is returned as it is, so a user who removed every star does not get
// the default branch back.
std::vector<std::string> RepoSection::starredBranches(const std::string& repoId) const {
    if (hooks_.starredBranches) return hooks_.starredBranches(repoId);
    if (!live_) return {};
    // The star map is keyed by the main checkout, so the id is brought to that form before the
    // lookup.
    const std::string id = gitMainCheckoutPath(repoId);
    const std::string fallback = areas_.git.defaultBranch(id);
    if (!areas_.projects.projectId()) return {fallback};
    for (const Project& project : areas_.projects.projects()) {
        if (project.id != *areas_.projects.projectId()) continue;
        if (!project.starredBranches) return {fallback};
        const auto it = project.starredBranches->find(id);
        return it == project.starredBranches->end() ? std::vector<std::string>{fallback} : it->second;
    }
    return {fallback};
}

std::map<std::string, GitRef> RepoSection::refsByName(const std::vector<GitRef>& refs) {
    std::map<std::string, GitRef> byName;
    for (const GitRef& ref : refs)
        if (ref.kind == GitRef::Kind::Branch) byName.emplace(ref.name, ref);  // the first of a name stays
    return byName;
}

// Detached worktrees have no branch and are left out. If two entries name the same branch, the
// first one stays, as in refsByName().
std::map<std::string, GitWorktree> RepoSection::worktreesByBranch(const std::vector<GitWorktree>& worktrees) {
    std::map<std::string, GitWorktree> byBranch;
    for (const GitWorktree& w : worktrees)
        if (w.branch) byBranch.emplace(*w.branch, w);
    return byBranch;
}

// Returns a copy because the map it searches is local to the call.
std::optional<GitWorktree> RepoSection::holder(const std::string& repoId, const std::string& branch) const {
    if (!live_) return std::nullopt;
    const auto byBranch = worktreesByBranch(areas_.git.repoWorktrees(repoId));
    const auto it = byBranch.find(branch);
    return it == byBranch.end() ? std::nullopt : std::optional<GitWorktree>(it->second);
}

QString RepoSection::checkoutName(const std::string& repoId) const {
    if (!live_) return {};
    const std::string checkout = areas_.git.activeCheckout(repoId);
    if (const auto entry = areas_.git.worktree(checkout)) return repoSectionQ(entry->name);
    if (const auto owner = areas_.git.repo(checkout)) return repoSectionQ(owner->name);
    return repoSectionQ(checkout);
}

// Can be called directly or through the queued request. The new list is complete before rows_ is
// touched, so readers never see a half-built one.
void RepoSection::refresh() {
    // This build covers whatever a queued one would have shown, so the pending request is dropped.
    refreshOnce_.cancel();
    if (!live_) return;
    std::vector<RepoRow> rows;
    if (areas_.git.gitMissing()) {
        RepoRow missing;
        missing.kind = RepoRow::Kind::GitMissing;
        missing.key = QStringLiteral("missing");
        rows.push_back(missing);
    } else {
        if (areas_.projects.repos().empty()) {
            RepoRow empty;
            empty.kind = RepoRow::Kind::Empty;
            empty.key = QStringLiteral("empty");
            rows.push_back(empty);
        }
        for (const GitRepo& r : areas_.projects.repos()) appendRepository(rows, r);
    }
    // A repository that appeared open, or opened, loads what its rows show.
    std::vector<std::string> opened;
    // Built anew each time, so a repository that left the project and comes back open counts as
    // newly appeared. With A stored as closed and now open, A goes into opened; on the next
    // refresh it is stored as open and is not loaded again.
    std::map<std::string, bool> shown;
    for (const GitRepo& r : areas_.projects.repos()) {
        const bool open = isOpen(r.id);
        const auto before = shownOpen_.find(r.id);
        if (open && (before == shownOpen_.end() || !before->second)) opened.push_back(r.id);
        shown[r.id] = open;
    }
    // Stored before the signal and the loads, so a refresh() set off by either does not start the
    // same loads a second time.
    shownOpen_ = std::move(shown);
    // Has to be compared before the move below empties the new list. An unchanged list stays
    // silent, which spares the view a rebuild when a signal had no visible effect.
    const bool changed = rows != rows_;
    rows_ = std::move(rows);
    if (changed) Q_EMIT rowsChanged();
    checkFilterHints();
    // The task object is dropped at once, but a QCoro coroutine runs on without it. The id is a
    // by-value parameter, so it outlives the local list.
    for (const std::string& id : opened) auto loading = actions_->loadOpenRepository(id);
}

// Hints when a checkout goes from not off to off, not on every refresh. For the states off, off,
// on, off the hook runs at the first and the last.
void RepoSection::checkFilterHints() {
    if (!live_) return;
    for (const GitRepo& r : areas_.projects.repos()) {
        const std::string checkout = areas_.git.activeCheckout(r.id);
        const auto status = areas_.git.repoStatus(checkout);
        const bool off = status && status->localDriversOff.value_or(false);
        // A checkout seen for the first time starts as false, so one that is already off gets its
        // hint. An unknown status also counts as not off and arms the hint again.
        bool& seen = driversOff_[checkout];
        if (off && !seen && hooks_.hintLocalDrivers) hooks_.hintLocalDrivers(checkout);
        // Recorded even when no hook is set, so a hook that arrives later is not called for a
        // state already seen.
        seen = off;
    }
}

// The order of the pushes is the order on screen: the header first, then what belongs to it. A
// closed repository adds its header alone.
void RepoSection::appendRepository(std::vector<RepoRow>& rows, const GitRepo& repo) const {
    const bool open = isOpen(repo.id);
    const bool writes = allowsGitWrites();
    RepoRow header;
    header.kind = RepoRow::Kind::Header;
    header.key = QStringLiteral("r:") + repoSectionQ(repo.id);
    header.repoId = repo.id;
    header.checkout = areas_.git.activeCheckout(repo.id);
    header.foldable = true;
    header.open = open;
    header.title = repoSectionQ(repo.name);
    header.help = repoSectionQ(repo.path);
    header.branchLine = writes;
    // Without write access there is no branch line, so a closed header names the checkout in its
    // trailing text instead.
    if (!writes && !open)
        if (const auto label = checkoutLabel(repo.id)) header.trailing = *label;
    header.elideMiddle = true;
    rows.push_back(header);
    if (!open) return;

    const std::vector<GitWorktree> worktrees = areas_.git.repoWorktrees(repo.id);
    // A Worktrees group with a single checkout would say nothing, so its changes and stashes go
    // directly under the header at level 1. A list that is still empty because it has not been
    // loaded takes this way too.
    if (worktrees.size() < 2) {
        appendChanges(rows, repo.id, 1);
        appendStashes(rows, areas_.git.activeCheckout(repo.id), 1);
    } else {
        appendWorktrees(rows, repo);
    }
    branches_->appendBranches(rows, repo);
}

void RepoSection::appendWorktrees(std::vector<RepoRow>& rows, const GitRepo& repo) const {
    const std::vector<GitWorktree> worktrees = areas_.git.repoWorktrees(repo.id);
    const bool folded = worktreesFolded();
    rows.push_back(RepoRow::groupHeader(QStringLiteral("g:w:") + repoSectionQ(repo.id), repo.id,
                                        QStringLiteral("Worktrees"), folded, RepoTexts::worktreesCount(worktrees)));
    // Folding hides everything pushed below, including the active checkout's changes and stashes
    // and the Agents row.
    if (folded) return;
    const std::string active = areas_.git.activeCheckout(repo.id);
    for (const GitWorktree& w : worktrees) {
        if (w.isAgent) continue;  // the Agents group lists them
        RepoRow row;
        row.kind = RepoRow::Kind::Worktree;
        row.level = 1;
        row.key = QStringLiteral("w:") + repoSectionQ(w.id);
        row.repoId = repo.id;
        row.checkout = w.id;
        row.worktree = w;
        row.current = w.id == active;
        row.symbol = w.id == active ? QStringLiteral("folder.fill") : QStringLiteral("folder");
        row.symbolRole = w.id == active ? PaletteRole::Accent : PaletteRole::Secondary;
        row.title = repoSectionQ(w.title());
        row.titleStrong = w.id == active;
        row.elideMiddle = true;
        row.trailing = w.branch ? repoSectionQ(*w.branch) : repoSectionQ(w.head.value_or("").substr(0, 8));
        row.help = repoSectionQ(w.path);
        rows.push_back(row);
        // Only the active worktree carries its changes and stashes, one level deeper than its own
        // row, right after it.
        if (w.id == active) {
            appendChanges(rows, repo.id, 2);
            appendStashes(rows, active, 2);
        }
    }
    RepoRow agents;
    agents.kind = RepoRow::Kind::Agents;
    agents.level = 1;
    agents.key = QStringLiteral("a:") + repoSectionQ(repo.id);
    agents.repoId = repo.id;
    agents.open = agentsOpen_->isOpen(repo.id);
    // The row is added only if at least one worktree belongs to an agent; these are the ones the
    // loop above passed over.
    if (std::any_of(worktrees.begin(), worktrees.end(), [](const GitWorktree& w) { return w.isAgent; }))
        rows.push_back(agents);
}

void RepoSection::appendChanges(std::vector<RepoRow>& rows, const std::string& repoId, int level) const {
    const std::string checkout = areas_.git.activeCheckout(repoId);
    const auto status = areas_.git.repoStatus(checkout);
    // A status that is not loaded and a clean working tree look the same here: no row at all.
    if (!status || status->entries.empty()) return;
    const bool writes = allowsGitWrites();
    const QString base = repoSectionQ(areas_.git.defaultBranch(repoId));
    RepoRow changes;
    changes.kind = RepoRow::Kind::Changes;
    changes.level = level;
    changes.key = QStringLiteral("c:") + repoSectionQ(checkout);
    changes.repoId = repoId;
    changes.checkout = checkout;
    changes.symbol = QStringLiteral("square.and.pencil");
    changes.symbolRole = PaletteRole::Amber;
    // With write access the row is the way to staging and committing; without it, it is a
    // comparison with the default branch, as in "Working Tree → main".
    changes.title = writes ? QStringLiteral("Changes") : QStringLiteral("Working Tree \u2192 %1").arg(base);
    changes.elideMiddle = true;
    changes.trailing = RepoTexts::changeCounts(*status);
    changes.trailingFixed = true;
    const QString first =
        writes ? QStringLiteral("What is not committed. Stage and commit it (%1).").arg(KeyText::command("git.changes"))
               : QStringLiteral("Uncommitted changes against %1.").arg(base);
    changes.help = first + QLatin1Char('\n') + RepoTexts::countsLine(*status);
    rows.push_back(changes);
    const std::size_t staged = status->staged().size();
    // The Staged row follows a Changes row and is left out when the index holds nothing, so two
    // changed files with none staged give one row.
    if (staged == 0) return;
    RepoRow stagedRow;
    stagedRow.kind = RepoRow::Kind::Staged;
    stagedRow.level = level;
    stagedRow.key = QStringLiteral("s:") + repoSectionQ(checkout);
    stagedRow.repoId = repoId;
    stagedRow.checkout = checkout;
    stagedRow.symbol = QStringLiteral("tray.full");
    stagedRow.symbolRole = PaletteRole::Green;
    stagedRow.title = QStringLiteral("Staged");
    stagedRow.trailing = QString::number(staged);
    stagedRow.trailingFixed = true;
    stagedRow.help = QStringLiteral("What the next commit contains: the index against HEAD.");
    rows.push_back(stagedRow);
}

// The unfolded state belongs to the checkout, not to the repository, so each worktree keeps its
// own. It is not erased here when the list runs empty, so later stashes can appear already
// unfolded.
void RepoSection::appendStashes(std::vector<RepoRow>& rows, const std::string& checkout, int level) const {
    const auto found = areas_.git.stashes().find(checkout);
    if (found == areas_.git.stashes().end() || found->second.empty()) return;
    const bool open = stashesOpen_.contains(checkout);
    RepoRow header;
    header.kind = RepoRow::Kind::StashesHeader;
    header.level = level;
    header.key = QStringLiteral("st:") + repoSectionQ(checkout);
    // Only the checkout is passed in; the main checkout's path serves as the repository id.
    header.repoId = gitMainCheckoutPath(checkout);
    header.checkout = checkout;
    header.foldable = true;
    header.open = open;
    header.symbol = QStringLiteral("archivebox");
    header.title = RepoTexts::stashesTitle(found->second.size());
    header.help = QStringLiteral(
        "Changes put aside (git stash). Unfold to see them: a click shows what one holds, "
        "its menu applies or drops it.");
    rows.push_back(header);
    if (!open) return;
    // Taken once, so the ages of all stashes are measured from the same moment.
    const Timestamp at = now();
    for (const GitStash& stash : found->second) {
        RepoRow row;
        row.kind = RepoRow::Kind::Stash;
        row.level = level + 1;
        // The key holds the position, not the stash itself: index 2 of checkout C is "sh:C:2". Git
        // renumbers the entries after a drop, so the same key can then mean another stash;
        // row.stash says which one it is.
        row.key = QStringLiteral("sh:%1:%2").arg(repoSectionQ(checkout)).arg(stash.index);
        row.repoId = header.repoId;
        row.checkout = checkout;
        row.stash = stash;
        row.symbol = QStringLiteral("archivebox");
        row.symbolSize = 9;
        row.title = repoSectionQ(stash.message());
        row.elideMiddle = true;
        row.trailing = RepoTexts::ageText(parseIsoDateTime(stash.date), at);
        row.help = repoSectionQ(stash.subject) +
                   QStringLiteral("\nClick to see what it holds. Apply or drop it from the menu.");
        rows.push_back(row);
    }
}

}  // namespace tolvan::ui
