// GitStashActions: the stash list and the stash actions. git names a stash by
// its position, which moves whenever anyone makes or drops one; so an action
// carries the hash the caller saw, the position is checked against it right
// before the change, a stash is applied by hash, and a drop that hit the wrong
// stash puts that one back.

#include "TolvanDaemon/git/actions/GitStashActions.h"

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitparsers/StashList.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/GitGate.h"

namespace tolvan {
namespace {

constexpr const char* kStashesChanged =
    "the stashes changed since they were listed (one made or dropped elsewhere): look again";

GitRunner writeOf(const GitRunner& read) {
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    return write;
}

}  // namespace

std::vector<GitStash> GitStashActions::stashes(const std::string& checkout) {
    const GitRunner read = checkouts_.runner(checkout);
    return StashList::parse(read.run({"stash", "list", "--format=%gd%x1f%s%x1f%cI%x1f%H"}).text());
}

std::string GitStashActions::stashHash(const GitRunner& runner, const std::string& ref) {
    std::string candidate;
    try {
        candidate = std::string(
            trimWhitespaceAndLineEnds(runner.run({"rev-parse", "--verify", "-q", "--end-of-options", ref}).text()));
    } catch (const std::exception&) {
        // No such position (or no git at all): either way the list is not what the caller saw.
    }
    if (!StashList::isFullHash(candidate)) throw DaemonError::conflict(kStashesChanged);
    return candidate;
}

GitActionResult GitStashActions::stashAction(const std::string& checkout, std::int64_t index, GitStashAction action,
                                             const std::optional<std::string>& hash) {
    if (index < 0) throw DaemonError::invalid("invalid stash");
    if (hash && !StashList::isFullHash(*hash)) throw DaemonError::invalid("invalid stash hash");
    if (!hash && action != GitStashAction::Pop)
        throw DaemonError::invalid("say which stash: " + std::string(wireName(action)) + " needs its hash");
    const GitRunner read = checkouts_.runner(checkout);
    const std::string ref = "stash@{" + std::to_string(index) + "}";

    GitGate::Slot turn(GitGate::stash(), gitMainCheckoutPath(checkout));
    const std::string current = stashHash(read, ref);
    if (hash && current != *hash) throw DaemonError::conflict(kStashesChanged);

    if (action == GitStashAction::Drop) {
        dropStash(read, ref, current, std::nullopt);
        return checkouts_.actionResult(GitRunner::Output{}, "stash dropped", checkout);
    }
    // By hash, so a list that moves now cannot make git apply another stash.
    const GitRunner::Output applied = writeOf(read).run({"stash", "apply", "--end-of-options", current});
    if (action == GitStashAction::Apply) return checkouts_.actionResult(applied, "stash applied, it stays in the list", checkout);
    dropStash(read, ref, current, std::string("applied"));
    return checkouts_.actionResult(applied, "stash applied and dropped", checkout);
}

GitActionResult GitStashActions::newStash(const std::string& checkout, const GitNewStashRequest& request) {
    const GitRunner read = checkouts_.runner(checkout);
    std::vector<std::string> args = {"stash", "push"};
    if (request.includeUntracked) args.emplace_back("--include-untracked");
    if (request.message) {
        const std::string_view message = trimWhitespaceAndLineEnds(*request.message);
        if (message.find('\n') != std::string_view::npos) throw DaemonError::invalid("a stash name is one line");
        // git stash has no way to read its message from standard input; the
        // pair "-m" <message> keeps it an option's value whatever it starts with.
        if (!message.empty()) args.insert(args.end(), {"-m", std::string(message)});
    }
    GitRunner::Output out;
    {
        GitGate::Slot turn(GitGate::stash(), gitMainCheckoutPath(checkout));
        out = writeOf(read).run(args);
    }
    return checkouts_.actionResult(out, "stashed", checkout);
}

void GitStashActions::dropStash(const GitRunner& runner, const std::string& ref, const std::string& hash,
                                const std::optional<std::string>& done) {
    const std::string moved =
        done ? "the stash was " + *done + ", but the list changed before it was dropped: it stays, drop it by hand"
             : std::string(kStashesChanged);
    if (stashHash(runner, ref) != hash) throw DaemonError::conflict(moved);

    const GitRunner write = writeOf(runner);
    const GitRunner::Output dropped = write.run({"stash", "drop", "--end-of-options", ref});
    const std::optional<std::string> id = StashList::droppedStashID(dropped.tail());
    if (!id || hash.rfind(*id, 0) == 0) return;

    // An outside git shifted the list between the check and the drop: git
    // dropped someone else's stash. Put it back before saying so.
    const std::string mine = hash.substr(0, 10);
    const std::string byHand =
        "git dropped " + *id + " instead of " + mine + ": recover it with `git stash store " + *id + "`";
    std::string full;
    try {
        full = std::string(trimWhitespaceAndLineEnds(
            runner.run({"rev-parse", "--verify", "-q", "--end-of-options", *id + "^{commit}"}).text()));
    } catch (const std::exception&) {
        throw DaemonError::conflict(byHand);
    }
    if (!StashList::isFullHash(full)) throw DaemonError::conflict(byHand);
    std::string subject;
    try {
        subject = std::string(
            trimWhitespaceAndLineEnds(runner.run({"show", "-s", "--format=%s", "--end-of-options", full}).text()));
    } catch (const std::exception&) {
    }
    if (subject.empty()) subject = "restored by tolvanbox";
    try {
        write.run({"stash", "store", "-m", subject, full});
    } catch (const std::exception&) {
        throw DaemonError::conflict(byHand);
    }
    throw DaemonError::conflict("a git outside tolvanbox changed the stashes during the drop: the stash it dropped (" +
                                *id + ") is back at stash@{0}, yours (" + mine + ") was not dropped. look again");
}

}  // namespace tolvan
