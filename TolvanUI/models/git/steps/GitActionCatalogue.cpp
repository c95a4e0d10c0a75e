/*
 * Holds the constant table of Git actions and the small functions its rows point at: what to
 * count, when to offer or enable, what to run. The rules read only the GitCheckoutFacts handed to
 * them and lean on the facts' own methods further down for the upstream and count answers. A
 * caller finds a row by action or id, tests it against the facts and then calls its run function,
 * which hands the checkout to GitStepAreas. Rows live as long as the program, so references and
 * pointers to them stay valid.
 */
#include "TolvanUI/models/git/steps/GitActionCatalogue.h"

#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui {
namespace {

using Facts = GitCheckoutFacts;

bool gitActionWrites(const Facts& f) { return f.writesAllowed; }
bool gitActionRemoteWrites(const Facts& f) { return f.writesAllowed && !f.noRemote(); }
// A branch whose upstream has another name is not pulled from here.
bool gitActionPullable(const Facts& f) {
    // Needs a loaded status with an upstream. On branch "fix", "origin/fix" passes and
    // "origin/main" does not; with no branch in the status the name test is skipped.
    return gitActionRemoteWrites(f) && f.status && f.status->upstream && (!f.status->branch || f.tracksOwnName());
}
bool gitActionPushable(const Facts& f) { return gitActionRemoteWrites(f) && f.status && f.status->branch; }
// Stashing waits for a stopped merge, rebase or pick to end.
bool gitActionStashOffered(const Facts& f) { return f.writesAllowed && !(f.status && f.status->operation); }
bool gitActionStashable(const Facts& f) {
    // A status not loaded yet leaves stashing on; a loaded one without entries turns it off.
    return gitActionStashOffered(f) && (!f.status || !f.status->entries.empty());
}

std::optional<std::int64_t> gitActionChanged(const Facts& f) { return f.changed(); }
std::optional<std::int64_t> gitActionBehind(const Facts& f) { return f.behind(); }
// Publishing pushes the whole branch: no count.
std::optional<std::int64_t> gitActionAhead(const Facts& f) { return f.unpublished() ? std::nullopt : f.ahead(); }
// A typed null for rows without a count, so the count pointer must be tested before it is called.
constexpr std::optional<std::int64_t> (*kNoCount)(const Facts&) = nullptr;

// Starts no Git step: it opens the changes, where the commit is made. The co_return makes it a
// coroutine, as the row's run pointer requires.
QCoro::Task<> gitActionCommit(GitStepAreas& steps, std::string checkout) {
    steps.openChanges(checkout);
    co_return;
}
QCoro::Task<> gitActionPull(GitStepAreas& steps, std::string checkout) {
    co_await steps.pull(std::move(checkout), GitPullMode::FfOnly);
}
QCoro::Task<> gitActionPullRebase(GitStepAreas& steps, std::string checkout) {
    co_await steps.pull(std::move(checkout), GitPullMode::Rebase);
}
QCoro::Task<> gitActionPush(GitStepAreas& steps, std::string checkout) {
    co_await steps.push(std::move(checkout), false);
}
QCoro::Task<> gitActionFetch(GitStepAreas& steps, std::string checkout) { co_await steps.fetch(std::move(checkout)); }
QCoro::Task<> gitActionNewBranch(GitStepAreas& steps, std::string checkout) {
    // Leaves only a draft for the question to show; no branch is created here.
    steps.questions().setNewBranchDraft(NewBranchDraft{checkout, std::nullopt, false});
    co_return;
}
QCoro::Task<> gitActionStash(GitStepAreas& steps, std::string checkout) {
    steps.stashDraft(checkout);
    co_return;
}

// clang-format off
const std::array<GitActionRow, 7> kGitActionRows{{
    {GitAction::Commit, "git.commit", "commit",
     {"Commit\u2026", "Changes of %1", "git.changes", "checkmark.circle"}, std::nullopt,
     GitActionGroup::Commit, gitActionChanged, gitActionWrites, gitActionWrites, gitActionCommit},
    {GitAction::Pull, "git.pull", "pull",
     {"Pull", "Pull %1", "git.pull", "arrow.down"}, std::nullopt,
     GitActionGroup::Remote, gitActionBehind, gitActionRemoteWrites, gitActionPullable, gitActionPull},
    {GitAction::PullRebase, "git.pullRebase", nullptr,
     {"Pull with Rebase", nullptr, nullptr, "arrow.down"}, std::nullopt,
     GitActionGroup::Remote, kNoCount, gitActionRemoteWrites, gitActionPullable, gitActionPullRebase},
    {GitAction::Push, "git.push", "push",
     {"Push", "Push %1", "git.push", "arrow.up"},
     GitActionLook{"Publish Branch", "Publish %2 of %1", nullptr, "icloud.and.arrow.up"},
     GitActionGroup::Remote, gitActionAhead, gitActionRemoteWrites, gitActionPushable, gitActionPush},
    {GitAction::Fetch, "git.fetch", "fetch",
     {"Fetch", "Fetch %1", "git.fetch", "arrow.triangle.2.circlepath"}, std::nullopt,
     GitActionGroup::Remote, kNoCount, gitActionRemoteWrites, gitActionRemoteWrites, gitActionFetch},
    {GitAction::NewBranch, "git.newBranch", "branch",
     {"New Branch\u2026", "New Branch in %1\u2026", nullptr, "plus"}, std::nullopt,
     GitActionGroup::Branch, kNoCount, gitActionWrites, gitActionWrites, gitActionNewBranch},
    {GitAction::Stash, "git.stash", "stash",
     {"Stash Changes\u2026", "Stash Changes in %1\u2026", nullptr, "archivebox"}, std::nullopt,
     GitActionGroup::Stash, kNoCount, gitActionStashOffered, gitActionStashable, gitActionStash},
}};
// clang-format on

}  // namespace

bool GitCheckoutFacts::noRemote() const { return remotes && remotes->remotes.empty(); }

bool GitCheckoutFacts::tracksOwnName() const { return status && tracksOwnName(*status); }

// The slash is part of the match: for branch "main", "origin/main" fits and "origin/old-main" does
// not. A missing branch or upstream gives false.
bool GitCheckoutFacts::tracksOwnName(const GitStatus& status) {
    return status.branch && status.upstream && status.upstream->ends_with("/" + *status.branch);
}

// False while the status is not loaded or no branch is checked out, so the publish look never
// shows on a guess.
bool GitCheckoutFacts::unpublished() const { return status && status->branch && !tracksOwnName(); }

std::optional<std::int64_t> GitCheckoutFacts::behind() const {
    // Only an upstream of another name hides the count; a status without a branch or without an
    // upstream still gives the number it holds.
    if (!status || (status->branch && status->upstream && !tracksOwnName())) return std::nullopt;
    return status->behind;
}

std::optional<std::int64_t> GitCheckoutFacts::ahead() const {
    if (!status || (status->branch && status->upstream && !tracksOwnName())) return std::nullopt;
    return status->ahead;
}

// None means not loaded, while 0 means loaded with nothing changed.
std::optional<std::int64_t> GitCheckoutFacts::changed() const {
    if (!status) return std::nullopt;
    return static_cast<std::int64_t>(status->entries.size());
}

// Returns a reference into this row, so it must not outlive the row. Rows without a second look
// always give the first.
const GitActionLook& GitActionRow::lookFor(const GitCheckoutFacts& facts) const {
    return unpublished && facts.unpublished() ? *unpublished : look;
}

const std::array<GitActionRow, 7>& gitActionRows() { return kGitActionRows; }

// The rows stand in GitAction's order, so an action is its row's index.
const GitActionRow& gitActionRow(GitAction action) { return kGitActionRows[static_cast<std::size_t>(action)]; }

const GitActionRow* gitActionRowById(QStringView id) {
    for (const GitActionRow& row : kGitActionRows)
        if (id == QLatin1String(row.id)) return &row;
    return nullptr;
}

}  // namespace tolvan::ui
