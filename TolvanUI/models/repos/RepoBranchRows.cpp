/*
 * Turns a repository's loaded refs into the rows of its Branches group and handles what is done to
 * those rows. Building is a pure read: appendBranches gathers refs, stars, current branch and
 * worktree holders once, and branchRow combines them for each branch. Clicks open cards through
 * the shared areas. A star drag runs from startStarDrag over dropEntered and dropExited to
 * performDrop, and its two optional fields are what the next rebuild reads to draw the insertion
 * line. The star list itself belongs to the section and is changed only through its hooks.
 */
#include "TolvanUI/models/repos/RepoBranchRows.h"

#include <algorithm>

#include "TolvanCore/gitparsers/BranchList.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/repos/RepoTexts.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui {
namespace {

QString repoBranchesQ(const std::string& text) { return QString::fromStdString(text); }

bool repoBranchesHas(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// The areas hold plain references, which cannot tell when the Git state is gone. The QPointer to
// the same object turns null then, so clicks and hover buttons test it before they touch the
// areas.
RepoBranchRows::RepoBranchRows(RepoSection& section, RepoSection::Areas areas)
    : section_(section), areas_(areas), live_(&areas.git) {}

void RepoBranchRows::appendBranches(std::vector<RepoRow>& rows, const GitRepo& repo) const {
    const std::vector<GitRef>* refs = areas_.git.refs().refs(repo.id);
    std::vector<std::string> names;
    if (refs)
        for (const GitRef& ref : *refs)
            if (ref.kind == GitRef::Kind::Branch) names.push_back(ref.name);
    // Also covers refs that are not loaded yet: the list stays empty then, so refs can be
    // dereferenced without a test further down.
    if (names.empty()) return;
    const bool folded = section_.branchesFolded();
    rows.push_back(RepoRow::groupHeader(QStringLiteral("g:b:") + repoBranchesQ(repo.id), repo.id,
                                        QStringLiteral("Branches"), folded,
                                        folded ? QString::number(names.size()) : QString()));
    // A folded group is its header with the count; an open one has no count, and the lookups below
    // are spared while folded.
    if (folded) return;

    const auto byName = RepoSection::refsByName(*refs);
    const std::string defaultBranch = areas_.git.defaultBranch(repo.id);
    const std::optional<std::string> current = section_.currentBranch(repo.id);
    const std::vector<std::string> starred = section_.starredBranches(repo.id);
    const auto holders = RepoSection::worktreesByBranch(areas_.git.repoWorktrees(repo.id));
    // Stars and the current branch go into the ordering, so the limit is applied with them known
    // and not to the raw ref list.
    const std::vector<std::string> shown = BranchList::order(names, starred, current, RepoSection::kBranchLimit);
    std::set<std::string> placed;
    for (const std::string& name : shown) {
        const auto ref = byName.find(name);
        // Skips a name without a ref and a name already placed, since two rows for one branch
        // would share a key.
        if (ref == byName.end() || !placed.insert(name).second) continue;
        rows.push_back(branchRow(repo, ref->second, current, starred, defaultBranch, holders));
    }
    // Branch names count once each, as the rows do.
    if (placed.size() >= byName.size()) return;
    // Reached only when some branch has no row. With 40 distinct names and 12 placed, the row
    // reads "All 40": the total, not the 28 left out.
    RepoRow all;
    all.kind = RepoRow::Kind::AllBranches;
    all.level = 1;
    all.key = QStringLiteral("all:") + repoBranchesQ(repo.id);
    all.repoId = repo.id;
    all.symbol = QStringLiteral("magnifyingglass");
    all.title = QStringLiteral("All %1").arg(byName.size());
    all.titleMuted = true;
    // The three texts are filled in by one arg call, so a percent sign in a repository's name is
    // not taken for a placeholder.
    all.help = QStringLiteral("Find a branch of %1 in %2 (%2 :). %3 switches, the menu opens its log or diff.")
                   .arg(repoBranchesQ(repo.name), KeyText::command("go.search"), QStringLiteral("Enter"));
    rows.push_back(all);
}

RepoRow RepoBranchRows::branchRow(const GitRepo& repo, const GitRef& branch, const std::optional<std::string>& current,
                                  const std::vector<std::string>& starred, const std::string& defaultBranch,
                                  const std::map<std::string, GitWorktree>& holders) const {
    RepoRow row;
    row.kind = RepoRow::Kind::Branch;
    row.level = 1;
    row.key = QStringLiteral("b:") + repoBranchesQ(repo.id + branch.name);
    row.repoId = repo.id;
    row.branch = branch.name;
    row.current = current && *current == branch.name;
    row.starred = repoBranchesHas(starred, branch.name);
    // The current branch shows the circle even when it is starred; row.starred still holds the
    // star for the menu. Other rows always carry the star symbol and hide it when unstarred, so
    // that titles line up.
    if (row.current) {
        row.symbol = QStringLiteral("smallcircle.filled.circle");
        row.symbolRole = PaletteRole::Accent;
    } else {
        row.symbol = QStringLiteral("star.fill");
        row.symbolSize = 8;
        row.symbolHidden = !row.starred;
    }
    row.title = repoBranchesQ(branch.name);
    row.titleStrong = row.current;
    row.elideMiddle = true;
    if (const auto held = holders.find(branch.name); held != holders.end()) {
        row.worktree = held->second;
        row.badge = held->second.isAgent ? QStringLiteral("sparkles") : QStringLiteral("folder");
        row.badgeHelp = QStringLiteral("Checked out in %1").arg(repoBranchesQ(held->second.name));
    }
    // The trailing edge shows either an age or the arrows. A branch that is 2 ahead gets arrows;
    // one with otherUpstream set gets its age, whatever its counts.
    if (branch.otherUpstream || (!branch.ahead && !branch.behind)) {
        row.trailing = RepoTexts::ageText(branch.time(), section_.now());
        row.trailingFixed = true;
    } else {
        row.behind = branch.behind;
        row.ahead = branch.ahead;
    }
    row.help = branchHelp(repo, branch, defaultBranch, row.starred, row.current);
    // The button is worked out for the hovered row alone, so the holder lookup does not run for
    // each branch on every rebuild.
    if (section_.hovered() && *section_.hovered() == row.key)
        if (const auto action = branchAction(repo, branch)) {
            row.hoverLabel = action->first;
            row.hoverHelp = action->second;
        }
    // The line marks the side the star comes to from its present place. With stars a, b, c,
    // dragging a onto c has 0 < 2 and draws it at the bottom; dragging c onto a draws it at the
    // top.
    if (dropTarget_ && *dropTarget_ == dropKey(repo.id, branch.name)) {
        const auto dragged = draggingStar_ ? std::find(starred.begin(), starred.end(), *draggingStar_) : starred.end();
        const auto target = std::find(starred.begin(), starred.end(), branch.name);
        row.dropLine = dragged != starred.end() && target != starred.end() && dragged < target
                           ? RepoRow::DropEdge::Bottom
                           : RepoRow::DropEdge::Top;
    }
    return row;
}

QString RepoBranchRows::branchHelp(const GitRepo& repo, const GitRef& branch, const std::string& defaultBranch,
                                   bool starred, bool current) const {
    QStringList lines{repoBranchesQ(branch.name), repoBranchesQ(branch.subject),
                      QStringLiteral("Click to open its log.")};
    if (starred)
        lines << QStringLiteral(
            "Starred: always at the top. Drag it onto another star to reorder, Unstar in the menu.");
    if (branch.name != defaultBranch)
        lines << QStringLiteral("Alt+click to compare: %1 \u2192 %2.")
                     .arg(repoBranchesQ(branch.name), repoBranchesQ(defaultBranch));
    if (current) lines << QStringLiteral("Checked out in %1.").arg(section_.checkoutName(repo.id));
    std::optional<QString> age;
    // The age goes into the tool tip only where the row shows arrows in its place, and only if the
    // branch has a time.
    if (!branch.otherUpstream && (branch.ahead || branch.behind) && branch.time())
        age = RepoTexts::ageText(branch.time(), section_.now()) + QStringLiteral(" ago");
    for (const QString& line : RepoTexts::trackingLines(branch, age)) lines << line;
    // Drops empty lines, such as that of a commit without a subject.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

std::optional<std::pair<QString, QString>> RepoBranchRows::branchAction(const GitRepo& repo,
                                                                        const GitRef& branch) const {
    if (!live_ || !section_.allowsGitWrites()) return std::nullopt;
    // An unknown current branch is an empty optional and equals no name, so the button is still
    // offered then.
    if (section_.currentBranch(repo.id) == branch.name) return std::nullopt;
    const auto held = section_.holder(repo.id, branch.name);
    const QString name = repoBranchesQ(branch.name);
    // An agent's worktree must be tested before the plain held case, which would otherwise catch
    // it too. The label only tells the user what to expect: pressHover makes the same call for all
    // three.
    if (held && held->isAgent) {
        const QString holderName = repoBranchesQ(held->name);
        return std::pair{QStringLiteral("Review"),
                         QStringLiteral("Review what %1 changed. It is an agent's worktree, Work in %1 is in the menu.")
                             .arg(holderName)};
    }
    if (held)
        return std::pair{QStringLiteral("Work There"),
                         QStringLiteral("Work in %1, where %2 is checked out.").arg(repoBranchesQ(held->name), name)};
    return std::pair{QStringLiteral("Switch"),
                     QStringLiteral("Switch %1 to %2.").arg(section_.checkoutName(repo.id), name)};
}

void RepoBranchRows::openBranch(const std::string& repoId, const std::string& branch, bool alt) {
    if (!live_) return;
    const std::string defaultBranch = areas_.git.defaultBranch(repoId);
    if (!alt) {
        areas_.git.openLogCard(repoId, branch);
    } else if (branch != defaultBranch) {
        areas_.cards.openers().openDiffCard(repoId, defaultBranch, branch, std::nullopt);
    } else if (section_.allowsGitWrites()) {
        areas_.steps.openChanges(areas_.git.activeCheckout(repoId));
    }
}

QString RepoBranchRows::dropKey(const std::string& repoId, const std::string& name) {
    // Git allows no line break in a branch name, so the separator keeps id and name apart: "r"
    // with "ab" and "ra" with "b" give different keys.
    return repoBranchesQ(repoId) + QLatin1Char('\n') + repoBranchesQ(name);
}

void RepoBranchRows::startStarDrag(const std::string& repoId, const std::string& name) {
    if (!repoBranchesHas(section_.starredBranches(repoId), name)) return;  // only stars are dragged
    draggingStar_ = name;
    Q_EMIT section_.dragChanged();
}

bool RepoBranchRows::dropPasses(const std::string& repoId, const std::string& name) const {
    // A star dropped on itself is no move. Both names must be stars of the target's repository,
    // because the drag remembers only a name.
    if (!draggingStar_ || *draggingStar_ == name) return false;
    const std::vector<std::string> starred = section_.starredBranches(repoId);
    return repoBranchesHas(starred, *draggingStar_) && repoBranchesHas(starred, name);
}

void RepoBranchRows::dropEntered(const std::string& repoId, const std::string& name) {
    if (!dropPasses(repoId, name)) return;
    // The target is set before the refresh, since the rebuild reads it to draw the insertion line.
    dropTarget_ = dropKey(repoId, name);
    section_.refresh();
    Q_EMIT section_.dragChanged();
}

void RepoBranchRows::dropExited(const std::string& repoId, const std::string& name) {
    if (dropTarget_ != dropKey(repoId, name)) return;  // another row may have taken it already
    dropTarget_.reset();
    section_.refresh();
    Q_EMIT section_.dragChanged();
}

bool RepoBranchRows::performDrop(const std::string& repoId, const std::string& name) {
    // Has to be asked before the reset below, because dropPasses reads draggingStar_. The drag
    // state is cleared even when the drop is refused, so no insertion line stays behind.
    const bool passes = dropPasses(repoId, name);
    const std::optional<std::string> dragged = draggingStar_;
    draggingStar_.reset();
    dropTarget_.reset();
    section_.refresh();
    Q_EMIT section_.dragChanged();
    if (!passes || !dragged) return false;
    // The list is read again when the task runs: it may have changed since.
    QPointer<RepoSection> self(&section_);
    // Queued, so the drop handler returns before the list is saved. With the section as context
    // object, Qt discards the call if the section is destroyed first.
    QMetaObject::invokeMethod(
        &section_,
        [self, repoId, name, moving = *dragged] {
            if (!self) return;
            const auto moved = BranchList::move(moving, name, self->starredBranches(repoId));
            if (moved && self->hooks().setStarredBranches)
                auto saving = self->hooks().setStarredBranches(*moved, repoId);
        },
        Qt::QueuedConnection);
    // Tells only that the drop was accepted; the reordering has not run yet and may still find
    // nothing to move.
    return true;
}

QCoro::Task<> RepoBranchRows::setStarred(bool star, std::string branch, std::string repoId) {
    // A hook that sets one star takes precedence and gets the change itself. Without it, the whole
    // list is edited and saved below.
    if (hooks().setStarred) {
        co_await hooks().setStarred(star, branch, repoId);
        co_return;
    }
    std::vector<std::string> list = section_.starredBranches(repoId);
    // Starring a star or unstarring a plain branch changes nothing, so it must not add a second
    // entry or cause a save.
    if (repoBranchesHas(list, branch) == star) co_return;
    // A new star goes to the end, so the order the user dragged the others into is kept.
    if (star) list.push_back(branch);
    else std::erase(list, branch);
    if (hooks().setStarredBranches) co_await hooks().setStarredBranches(std::move(list), std::move(repoId));
}

}  // namespace tolvan::ui
