// The reads every Git state answers alike, derived from its maps.

#include "TolvanUI/models/scope/GitReads.h"

#include <cmath>
#include <cstdint>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {

// Answers questions about checkouts, branches and fetch times from the maps and records that the
// implementing class returns through its virtual accessors. None of these methods calls a load, so
// a missing entry yields none or a fallback: here the repository id itself, which is also its main
// checkout's id. Worktree lists are keyed by repository, so a checkout id goes through
// gitMainCheckoutPath before the lookup.
std::string GitReads::activeCheckout(const std::string& repoId) const {
    const auto it = activeWorktree().find(repoId);
    return it == activeWorktree().end() ? repoId : it->second;
}

std::optional<GitWorktree> GitReads::worktree(const std::string& checkout) const {
    const auto loaded = worktrees().find(gitMainCheckoutPath(checkout));
    if (loaded == worktrees().end()) return std::nullopt;
    for (const GitWorktree& w : loaded->second)
        if (w.id == checkout) return w;
    return std::nullopt;
}

std::optional<FileRoot> GitReads::worktreeRoot(const std::string& checkout) const {
    const auto w = worktree(checkout);
    if (!w) return std::nullopt;
    return FileRoot{w->id, w->name, w->path, true};
}

std::optional<WorktreeDB> GitReads::mainCheckoutDatabase(const GitWorktree& worktree) const {
    const auto loaded = worktrees().find(gitMainCheckoutPath(worktree.id));
    if (loaded == worktrees().end()) return std::nullopt;
    for (const GitWorktree& w : loaded->second)
        if (w.isMain) return w.db;
    return std::nullopt;
}

std::string GitReads::defaultBranch(const std::string& id) const {
    const std::vector<GitRef>* known = refs().refs(id);
    if (!known) return "HEAD";
    const GitRef* head = nullptr;
    bool master = false;
    // "main" can return at once, but "master" is only noted, because a later ref may still be
    // "main". Tags are skipped, so a tag named "main" does not count.
    for (const GitRef& ref : *known) {
        if (ref.kind != GitRef::Kind::Branch) continue;
        if (ref.name == "main") return "main";
        master = master || ref.name == "master";
        if (!head && ref.isHead) head = &ref;
    }
    if (master) return "master";
    return head ? head->name : "HEAD";
}

std::optional<GitStatus> GitReads::repoStatus(const std::string& checkout) const {
    const auto it = statuses().find(checkout);
    if (it == statuses().end()) return std::nullopt;
    return it->second;
}

QString GitReads::agoText(double seconds) {
    // Negative, infinite and NaN input becomes 0 before the cast, which is undefined for values
    // outside the integer's range. The divisions below round down: 7199 s gives "1 h ago".
    const auto s = static_cast<std::int64_t>(std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    if (s < 60) return QStringLiteral("just now");
    if (s < 3600) return QString::number(s / 60) + QStringLiteral(" min ago");
    if (s < 86400) return QString::number(s / 3600) + QStringLiteral(" h ago");
    return QString::number(s / 86400) + QStringLiteral(" d ago");
}

std::optional<QString> GitReads::fetchedText(const std::string& checkout, Timestamp now) const {
    const std::optional<GitRemoteInfo> info = remotes(checkout);
    if (!info || info->remotes.empty()) return std::nullopt;
    const std::optional<Timestamp> at = info->fetchedDate();
    if (!at) return QStringLiteral("Never fetched");
    // Milliseconds become seconds here: a difference of 420000 gives "Fetched 7 min ago". A fetch
    // time later than `now` reads "Fetched just now".
    return QStringLiteral("Fetched ") + agoText((now.millisSinceEpoch - at->millisSinceEpoch) / 1000.0);
}

}  // namespace tolvan::ui
