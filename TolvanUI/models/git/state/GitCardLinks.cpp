// Git cards and links: the diff card of one commit, the log card of a ref,
// and what a link in a Git view opens, next to the card it came from.

#include "TolvanUI/models/git/state/GitCardLinks.h"

#include <algorithm>

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"

namespace tolvan::ui {
namespace {

// Gives the two refs that stand for the files on disk and the index readable words and returns a
// ref of another name unchanged. A log link thus reads "Log of staged" for INDEX and "Log of main"
// for main.
std::string gitLinksRefWords(const std::string& ref) {
    if (ref == "WORKTREE") return "working tree";
    if (ref == "INDEX") return "staged";
    return ref;
}

}  // namespace

GitCardLinks::GitCardLinks(GitState& git, CardLookup& cards) : git_(git), cards_(cards) {}

GitCardLinks::~GitCardLinks() = default;

// Shows one commit as the diff from its first parent to itself, "abc123^" to "abc123". A card is
// loaded here only when this call made it; the result is null when the opener gives no card.
std::shared_ptr<WorkspaceCard> GitCardLinks::openCommitCard(const std::string& repoId, const std::string& hash,
                                                            std::optional<CardOrigin> origin) {
    OpenCards& workspace = cards_.workspace();
    // Copied before the opener runs, since opening may add to the workspace's list. Holding the
    // shared pointers also keeps their addresses unique for the comparison below.
    std::vector<std::shared_ptr<WorkspaceCard>> before(workspace.cards().begin(), workspace.cards().end());
    auto card = cards_.openers().openDiffCard(repoId, hash + "^", hash, std::move(origin));
    // A card that was open before is returned without another load.
    if (!card || std::find(before.begin(), before.end(), card) != before.end()) return card;
    startCardLoad(card->model());
    return card;
}

std::shared_ptr<WorkspaceCard> GitCardLinks::openLogCard(const std::string& repoId, std::string ref,
                                                         std::optional<std::string> path,
                                                         std::optional<std::string> search,
                                                         std::optional<CardOrigin> origin) {
    // The history of the files on disk or of the index is the history of HEAD.
    if (ref == "WORKTREE" || ref == "INDEX") ref = "HEAD";
    // The same before-and-after comparison as for a commit card: only a card missing from this
    // copy gets a load.
    OpenCards& workspace = cards_.workspace();
    std::vector<std::shared_ptr<WorkspaceCard>> before(workspace.cards().begin(), workspace.cards().end());
    // An absent search is passed as an empty text, while an absent path stays absent.
    auto card = cards_.openers().openLogCard(repoId, ref, std::move(path), search.value_or(""), std::move(origin));
    if (!card || std::find(before.begin(), before.end(), card) != before.end()) return card;
    startCardLoad(card->model());
    return card;
}

// Starts the load without waiting for it, so the openers can return the card at once. A model that
// is not fed by Git is left alone.
void GitCardLinks::startCardLoad(CardModel& model) {
    auto* fed = dynamic_cast<GitFedCard*>(&model);
    if (!fed) return;
    QPointer<CardModel> card(&model);
    // Dropping the task does not stop it: a QCoro task runs up to its first wait right here and
    // then goes on by itself. The QPointer tells it when the card has closed meanwhile.
    auto loading = loadGitCard(card);
}

// The label names what was clicked: hash "3f2a9c17d0" with subject "Fix typo" gives "3f2a9c17 Fix
// typo". A definition link leaves the label empty.
CardOrigin GitCardLinks::linkOrigin(const WorkspaceCard& source, const GitLink& link, const std::string& ref) {
    std::string label;
    if (const auto* commit = std::get_if<GitLink::Commit>(&link.value)) {
        label = commit->hash.substr(0, 8);
        if (commit->subject) label += " " + *commit->subject;
    } else if (const auto* file = std::get_if<GitLink::File>(&link.value)) {
        label = file->path;
    } else if (std::holds_alternative<GitLink::Log>(link.value)) {
        label = "Log of " + gitLinksRefWords(ref);
    }
    return CardOrigin{source.id(), label};
}

void GitCardLinks::openGitLink(const GitLink& link, const std::string& repoId, const std::string& ref,
                               const CardModel* source) {
    std::optional<CardOrigin> origin;
    for (const auto& card : cards_.workspace().cards()) {
        // Compared by address only, so a null source, or one whose card has closed, matches
        // nothing and the new card opens without an origin.
        if (&card->model() != source) continue;
        origin = linkOrigin(*card, link, ref);
        break;
    }
    if (const auto* commit = std::get_if<GitLink::Commit>(&link.value)) {
        openCommitCard(repoId, commit->hash, std::move(origin));
    } else if (const auto* file = std::get_if<GitLink::File>(&link.value)) {
        cards_.openers().openFile(repoId, file->path, std::move(origin));
    } else if (const auto* definition = std::get_if<GitLink::Definition>(&link.value)) {
        // Does nothing until the code navigation has installed its callback, which gets the source
        // model itself instead of an origin.
        if (openDefinition_) openDefinition_(definition->symbol, source);
    } else {
        // A log link carries no ref into this call; the ref the caller's view shows is used.
        openLogCard(repoId, ref, std::nullopt, std::nullopt, std::move(origin));
    }
}

QCoro::Task<> GitCardLinks::loadGitCard(QPointer<CardModel> card) {
    auto* fed = card ? dynamic_cast<GitFedCard*>(card.data()) : nullptr;
    if (!fed) co_return;
    // Set before the load starts, so two triggers start one load.
    fed->setWasLoaded(true);
    QPointer<GitCardLinks> self(this);
    const std::string repoId = GitState::repoIdOf(fed->gitCheckout());
    // Checkouts of one repository share its refs, so this asks by repository id. A refs load that
    // fails does not stop the card, since loadRefs hands back no error.
    if (!git_.refs().refs(repoId)) {
        co_await git_.loadRefs(repoId);
        // Both are checked, because the window or just this card may have closed during the wait.
        if (!self || !card) co_return;
    }
    QCoro::Task<> reloading = dynamic_cast<GitFedCard*>(card.data())->load();
    co_await std::move(reloading);
}

}  // namespace tolvan::ui
