/*
 * Builds the command palette's Git entries and carries out the ones chosen. gitPaletteItems puts
 * the active diff card's entries first, then the actions of gitActionItems if writes are allowed,
 * then each repository's entries for changes, diffs, logs and a typed commit. Titles are fixed
 * when the list is built, while the work waits in closures. These hold QPointers, because an entry
 * may be chosen after the palette or the card is gone. Coroutine steps run through start, and
 * remote ones check the permission once more before that.
 */
#include "TolvanUI/models/repos/GitPalette.h"

#include <functional>
#include <optional>

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

using PaletteGroup = PaletteItem::Group;
using PaletteTone = PaletteItem::Tone;

QString gitPaletteText(const std::string& text) { return QString::fromStdString(text); }

// What the entries of one repository say about its active checkout.
struct GitPaletteRepo {
    GitRepo repo;
    std::string checkout;
    std::optional<GitStatus> status;
    QString name;
    QString prefix;
    QString label;
    QString suffix;
    bool trackingMatches = true;
    bool noRemotes = false;
};

// Gathers the texts for the checkout that is active now. For a repository shop whose active
// worktree is fix on branch cart, the label is "fix · cart", the prefix "fix · " and, if the
// project has two or more repositories, the suffix " · shop". When the main checkout is active the
// prefix stays empty, and with a single repository the suffix does, as neither would tell entries
// apart.
GitPaletteRepo gitPaletteRepo(const GitState& git, const ProjectList& projects, const GitRepo& repo) {
    GitPaletteRepo r{repo, git.activeCheckout(repo.id)};
    r.status = git.repoStatus(r.checkout);
    // The name comes from the worktree, else from a repository with that id, else it is the id
    // itself, so an entry has a name even before the lists are loaded.
    if (const auto worktree = git.worktree(r.checkout)) r.name = gitPaletteText(worktree->name);
    else if (const auto known = git.repo(r.checkout)) r.name = gitPaletteText(known->name);
    else r.name = gitPaletteText(r.checkout);
    if (r.checkout != repo.id) r.prefix = r.name + QStringLiteral(" \u00b7 ");
    r.label = r.name;
    // Without a status, or with no branch in it, the label is the name alone.
    if (r.status && r.status->branch) r.label += QStringLiteral(" \u00b7 ") + gitPaletteText(*r.status->branch);
    if (projects.repos().size() >= 2) r.suffix = QStringLiteral(" \u00b7 ") + gitPaletteText(repo.name);
    if (r.status && r.status->upstream && r.status->branch)
        r.trackingMatches = r.status->upstream->ends_with("/" + *r.status->branch);
    if (const auto remotes = git.remotes(r.checkout)) r.noRemotes = remotes->remotes.empty();
    return r;
}

// What an action's entry says under its title: the checkout it acts on and
// what it would do there.
QString gitPaletteSubtitle(const GitActionRow& row, const GitCheckoutFacts& facts, const GitPaletteRepo& r) {
    // Adds an arrow and a number to the label, as in "shop · main · ↓3" for a count of 3. A row
    // without a count function, an unknown count and a count of zero all give the plain label, so
    // no entry shows "↓0".
    const auto counted = [&](const char* arrow) {
        const std::optional<std::int64_t> count = row.count ? row.count(facts) : std::nullopt;
        if (!count || *count < 1) return r.label;
        return r.label + QStringLiteral(" \u00b7 ") + QString::fromUtf8(arrow) + QString::number(*count);
    };
    switch (row.action) {
        case GitAction::Commit: {
            const QString key = KeyText::command(row.look.command);
            return (key.isEmpty() ? QString() : key + QStringLiteral(" \u00b7 ")) + QStringLiteral("Changes of ") +
                   r.name;
        }
        case GitAction::Pull: return counted("\u2193");
        case GitAction::Push:
            // Asked before the count, so an unpublished branch gets these words and not a number
            // of commits.
            if (facts.unpublished()) return r.label + QStringLiteral(" \u00b7 Push and track it");
            return counted("\u2191");
        case GitAction::NewBranch: {
            const QString from =
                r.status && r.status->branch ? gitPaletteText(*r.status->branch) : QStringLiteral("HEAD");
            return QStringLiteral("From ") + from + QStringLiteral(" in ") + r.name;
        }
        case GitAction::Stash:
            // An unknown status must not read as a clean one: only a loaded status without entries
            // says that there is nothing to stash.
            if (!r.status) return r.name;
            return r.status->entries.empty()
                       ? QStringLiteral("Nothing to stash in ") + r.name
                       : QString::number(r.status->entries.size()) + QStringLiteral(" changed in ") + r.name;
        default: break;  // the checkout and its branch
    }
    return r.label;
}

// The only entry whose run does nothing; it carries a seed text and the repository's id as its
// scope instead. The empty lambda is needed because calling a std::function that holds nothing
// would throw.
PaletteItem gitPaletteSwitch(const GitRepo& repo, const GitPaletteRepo& r) {
    return {.id = "a.git.switch." + repo.id,
            .title = QStringLiteral("Switch Branch\u2026") + r.suffix,
            .subtitle = r.label + QStringLiteral(" \u00b7 The branches, Enter switches"),
            .symbol = "arrow.triangle.branch",
            .run = [] {},
            .seed = QStringLiteral(":"),
            .scope = repo.id};
}

}  // namespace

GitPalette::GitPalette(ClientCalls calls, Reporter& reporter, const ProjectList& projects, GitState& git,
                       GitSteps& steps, CardLookup& cards, OpenInSplit openInSplit, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      projects_(projects),
      git_(git),
      steps_(steps),
      cards_(cards),
      openInSplit_(std::move(openInSplit)) {}

// Worked out anew on each call from the box, the projects and the current project id. Callers that
// act later must ask again and not keep an earlier answer.
bool GitPalette::allowsGitWrites() const {
    return WindowPermissions::allowsGitWrites(projects_.ownBox(), projects_.projects(), projects_.projectId());
}

// Runs a step as a task of its own and doesn't wait for it. The palette is passed as a QPointer,
// so closures can call this without checking it first.
void GitPalette::start(QPointer<GitPalette> self, std::function<QCoro::Task<>(GitSteps&)> step) {
    auto body = [self, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        // Checked inside the task, when the steps are really needed; with the palette gone the
        // task ends without doing anything.
        if (self) co_await step(self->steps_);
    };
    TaskHandle<>::start(std::move(body));
}

std::vector<PaletteItem> GitPalette::gitPaletteItems(const QString& typed) const {
    std::vector<PaletteItem> items;
    // The closures need a pointer to a non-const object, as they call members that change the
    // state, though building the list itself changes nothing.
    QPointer<GitPalette> palette(const_cast<GitPalette*>(this));
    if (const auto active = cards_.workspace().activeCard()) {
        // Any other kind of active card adds no entries of its own.
        if (auto* diff = dynamic_cast<DiffCardModel*>(&active->model())) {
            QPointer<DiffCardModel> card(diff);
            // Blame is offered for every diff but one that ends at the index.
            if (diff->range().to() != "INDEX") {
                items.push_back(
                    {.id = "a.blame",
                     .group = PaletteGroup::Actions,
                     .title = QStringLiteral("Toggle Blame"),
                     .subtitle = diff->blame().on() ? QStringLiteral("On, this diff") : QStringLiteral("This diff"),
                     .tone = PaletteTone::Orange,
                     .symbol = "person.text.rectangle",
                     .run = [card] {
                         if (card) card->blame().toggle();
                     }});
            }
            // The two special ends get words of their own; any other end is shown as it is, such
            // as a branch name.
            const QString side = diff->range().to() == "WORKTREE" ? QStringLiteral("working tree")
                                 : diff->range().to() == "INDEX"  ? QStringLiteral("staged")
                                                                  : gitPaletteText(diff->range().to());
            items.push_back({.id = "a.difflog",
                             .group = PaletteGroup::Actions,
                             .title = QStringLiteral("Open Log"),
                             .subtitle = QStringLiteral("Log of ") + side,
                             .tone = PaletteTone::Orange,
                             .symbol = "list.bullet.rectangle",
                             .run = [card] {
                                 // The card's open function may be unset, so it is tested as well
                                 // as the card.
                                 if (card && card->open()) card->open()(GitLink::log());
                             }});
        }
    }
    const bool writes = allowsGitWrites();
    if (writes) {
        std::vector<PaletteItem> actions = gitActionItems();
        for (PaletteItem& item : actions) items.push_back(std::move(item));
    }
    const std::string text = typed.toStdString();
    // Tests the text exactly as typed, so whether blanks around a hash are accepted is up to
    // isCommitHash. The rest of the typed text has no influence on which entries are built here.
    const bool hash = isCommitHash(text);
    const QString lower = typed.toLower();
    for (const GitRepo& repo : projects_.repos()) {
        const GitPaletteRepo r = gitPaletteRepo(git_, projects_, repo);
        const std::string id = "g." + repo.id;
        // Copied into the closures, so an entry acts on the checkout its texts name even if
        // another becomes active before it is chosen.
        const std::string checkout = r.checkout;
        const std::string branch = git_.defaultBranch(repo.id);
        if (writes) {
            const QString key = KeyText::command("git.changes");
            items.push_back({.id = id + ".changes",
                             .group = PaletteGroup::Branches,
                             .title = QStringLiteral("Changes") + r.suffix,
                             .subtitle = r.prefix + QStringLiteral("HEAD \u2192 working tree \u00b7 Stage and commit") +
                                         (key.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + key),
                             .tone = PaletteTone::Amber,
                             .symbol = "checkmark.circle",
                             .run = [palette, checkout] {
                                 if (palette) palette->steps_.runner().openChanges(checkout);
                             }});
        }
        items.push_back(
            {.id = id + ".worktree",
             .group = PaletteGroup::Branches,
             .title = QStringLiteral("Working Tree \u2192 ") + gitPaletteText(branch) + r.suffix,
             .subtitle = r.prefix + QStringLiteral("Commits and uncommitted changes against ") + gitPaletteText(branch),
             .tone = PaletteTone::Amber,
             .symbol = "square.and.pencil",
             .run = [palette, checkout] {
                 if (!palette) return;
                 // The default branch is read again when the entry is chosen, so the diff follows
                 // refs loaded since the list was built.
                 palette->cards_.openers().openDiffCard(checkout, palette->git_.defaultBranch(checkout), "WORKTREE",
                                                        std::nullopt);
             }});
        items.push_back({.id = id + ".staged",
                         .group = PaletteGroup::Branches,
                         .title = QStringLiteral("Staged") + r.suffix,
                         .subtitle = r.prefix + QStringLiteral("Staged \u2192 HEAD"),
                         .tone = PaletteTone::Green,
                         .symbol = "tray.full",
                         .run = [palette, checkout] {
                             if (palette)
                                 palette->cards_.openers().openDiffCard(checkout, "HEAD", "INDEX", std::nullopt);
                         }});
        items.push_back({.id = id + ".log",
                         .group = PaletteGroup::Branches,
                         .title = QStringLiteral("Log") + r.suffix,
                         .subtitle = r.prefix + QStringLiteral("HEAD"),
                         .tone = PaletteTone::Orange,
                         .symbol = "list.bullet.rectangle",
                         .run = [palette, checkout] {
                             if (palette) palette->git_.openLogCard(checkout, "HEAD");
                         }});
        // The hash is not looked up yet, so each repository of the project gets a commit entry; a
        // project with three repositories shows three. Only the chosen one asks the box.
        if (hash) {
            QPointer<GitPalette> self(const_cast<GitPalette*>(this));
            // The request uses lower case, like the title, whatever case was typed.
            const std::string wanted = lower.toStdString();
            const std::string repoId = repo.id;
            auto open = [self, wanted, repoId]() -> QCoro::Task<> {
                if (self) co_await self->openCommit(wanted, repoId);
            };
            items.push_back({.id = id + ".commit",
                             .group = PaletteGroup::Branches,
                             .title = QStringLiteral("Commit ") + lower + r.suffix,
                             .subtitle = gitPaletteText(repo.name),
                             .tone = PaletteTone::Orange,
                             .symbol = "smallcircle.filled.circle",
                             .run = [palette, open] { start(palette, [open](GitSteps&) { return open(); }); },
                             .split = std::function<void()>([palette, open] {
                                 // Needed before openInSplit_ is read from the palette; start
                                 // checks again only when its task runs. The split function gets
                                 // the opening as a whole and decides when to call it.
                                 if (!palette) return;
                                 start(palette,
                                       [split = palette->openInSplit_, open](GitSteps&) { return split(open); });
                             })});
        }
    }
    return items;
}

// Walks the catalogue once for each repository and keeps the rows that have a palette name and are
// offered for the checkout's facts. Ids join that name and the repository's id, so the same action
// in two repositories gives two distinct entries.
std::vector<PaletteItem> GitPalette::gitActionItems() const {
    std::vector<PaletteItem> items;
    QPointer<GitPalette> palette(const_cast<GitPalette*>(this));
    // A remote write checks the window's permission again when chosen: the
    // project's switch may have gone off since the entries were built.
    auto remoteStep = [palette](std::function<QCoro::Task<>(GitSteps&)> step) {
        return [palette, step] {
            if (!palette) return;
            if (!palette->allowsGitWrites()) {
                palette->reporter_.setBanner(QString::fromLatin1(kRemoteWritesOff));
                return;
            }
            start(palette, step);
        };
    };
    for (const GitRepo& repo : projects_.repos()) {
        const GitPaletteRepo r = gitPaletteRepo(git_, projects_, repo);
        const std::string checkout = r.checkout;
        const GitCheckoutFacts facts{r.status, git_.remotes(checkout), allowsGitWrites()};
        // The catalogue's actions that the palette offers, with Switch Branch
        // and New Worktree of its own around the branch actions.
        std::optional<GitActionGroup> group;
        // Called before each row with the row's group, and does nothing while the group stays the
        // same. Rows of the groups X, Branch, Branch, Y thus give X, Switch Branch, the two branch
        // rows, New Worktree, Y. The branch rows must stand together in the catalogue: a second
        // run of them would add both extra entries again under the same ids. If no branch row is
        // offered, neither extra entry appears.
        const auto leaveGroup = [&](std::optional<GitActionGroup> next) {
            if (group == next) return;
            // New Worktree closes the branch group, and only on the user's own box; Switch Branch
            // has no such condition.
            if (group == GitActionGroup::Branch && projects_.ownBox()) {
                const NewBranchDraft draft{checkout, std::nullopt, true};
                items.push_back(
                    {.id = "a.git.worktree." + repo.id,
                     .title = QStringLiteral("New Worktree\u2026") + r.suffix,
                     .subtitle = QStringLiteral("A new branch in a folder next to ") + gitPaletteText(repo.name),
                     .symbol = "folder.badge.plus",
                     .run = [palette, draft] {
                         if (palette) palette->steps_.questions().setNewBranchDraft(draft);
                     }});
            }
            if (next == GitActionGroup::Branch) items.push_back(gitPaletteSwitch(repo, r));
            group = next;
        };
        for (const GitActionRow& row : gitActionRows()) {
            if (!row.palette || !row.offered(facts)) continue;
            leaveGroup(row.group);
            // The title and symbol can depend on the facts, so the look is chosen for this
            // checkout and not taken from the row.
            const GitActionLook& look = row.lookFor(facts);
            // Copies the row's function and the checkout, as the step runs long after this loop
            // has ended.
            auto step = [run = row.run, checkout](GitSteps& steps) { return run(steps, checkout); };
            items.push_back({.id = "a.git." + std::string(row.palette) + "." + repo.id,
                             .title = QString::fromUtf8(look.title) + r.suffix,
                             .subtitle = gitPaletteSubtitle(row, facts, r),
                             .symbol = look.symbol,
                             .run = row.remote() ? std::function<void()>(remoteStep(step))
                                                 : std::function<void()>([palette, step] { start(palette, step); }),
                             .writes = row.remote()});
        }
        // Closes a branch group that was the last one; without it New Worktree would be missing
        // there.
        leaveGroup(std::nullopt);
    }
    return items;
}

// Asks the box for the commit and opens its card only once the answer is there, so a wrong hash
// gives a banner and no empty card. The arguments are taken by value because they are used again
// after the wait, when the caller's strings may be gone.
QCoro::Task<> GitPalette::openCommit(std::string hash, std::string repoId) {
    QPointer<GitPalette> self(this);
    auto request = [repoId, hash](TolvanGitClient& c) { return c.commitDetail(repoId, hash); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return;
    if (answer) {
        // Opens by the hash in the answer, not the typed one, which may be shortened.
        git_.openCommitCard(repoId, answer->commit.hash, std::nullopt);
        co_return;
    }
    // A cancelled request is no failure to tell the user about.
    if (ClientCalls::isCancelled(answer.error())) co_return;
    const std::optional<GitRepo> repo = git_.repo(repoId);
    // Falls back to the id if the repository is no longer known after the wait.
    const std::string name = repo ? repo->name : repoId;
    reporter_.showErrorBanner("There is no commit " + hash + " in " + name + ".", answer.error().message, repoId);
}

}  // namespace tolvan::ui
