// GitStashActions: the stash list and the stash actions. git names a stash by
// its position, which moves whenever anyone makes or drops one; so an action
// carries the hash the caller saw, the position is checked against it right
// before the change, a stash is applied by hash, and a drop that hit the wrong
// stash puts that one back.

#include "TolvanDaemon/git/actions/GitStashActions.h"

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitparsers/GitActionText.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/gitparsers/StashList.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/GitGate.h"
#include "TolvanDaemon/git/actions/MergeDriverGuard.h"

namespace tolvan {
namespace {

// git's words when the stash's staged changes no longer apply to the index.
constexpr const char* kIndexRefused = "conflicts in index";
constexpr const char* kCameBackUnstaged = "Its staged changes came back unstaged: they clash with what is staged now.";

constexpr const char* kStashesChanged =
    "the stashes changed since they were listed (one made or dropped elsewhere): look again";

GitRunner writeOf(const GitRunner& read) {
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    return write;
}

// The untracked files of the stash that git would not write over: lines
// "<path> already exists, no checkout" of its standard error.
std::vector<std::string> untrackedInTheWay(std::string_view errors) {
    constexpr std::string_view kSuffix = " already exists, no checkout";
    std::vector<std::string> paths;
    gitText::forEachPiece(errors, '\n', [&](std::string_view line) {
        if (line.size() > kSuffix.size() && line.substr(line.size() - kSuffix.size()) == kSuffix)
            paths.emplace_back(line.substr(0, line.size() - kSuffix.size()));
    });
    return paths;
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
    refuseMergeWithoutDrivers(read, "applying a stash");
    // By hash, so a list that moves now cannot make git apply another stash;
    // with the index, so what was staged comes back staged. git refuses the
    // index alone when what is staged now clashes with it, before it
    // changes anything: the stash then comes back unstaged, and says so.
    GitRunner::Options zeroOrOne;
    zeroOrOne.ok = {0, 1};
    const GitRunner write = writeOf(read);
    GitRunner::Output applied = write.run({"stash", "apply", "--index", "--end-of-options", current}, zeroOrOne);
    const bool indexRefused = applied.exit != 0 && applied.errors.find(kIndexRefused) != std::string::npos;
    if (indexRefused) applied = write.run({"stash", "apply", "--end-of-options", current}, zeroOrOne);
    if (applied.exit != 0) throw applyFailure(read, applied, indexRefused);
    GitActionResult result;
    if (action == GitStashAction::Apply) {
        result = checkouts_.actionResult(applied, "stash applied, it stays in the list", checkout);
    } else {
        dropStash(read, ref, current, std::string("applied"));
        result = checkouts_.actionResult(applied, "stash applied and dropped", checkout);
    }
    if (indexRefused) result.message += std::string("\n") + kCameBackUnstaged;
    return result;
}

GitActionResult GitStashActions::newStash(const std::string& checkout, const GitNewStashRequest& request) {
    const GitRunner read = checkouts_.runner(checkout);
    std::vector<std::string> args = {"stash", "push"};
    if (request.includeUntracked) args.emplace_back("--include-untracked");
    if (request.message) {
        const std::string_view message = trimWhitespaceAndLineEnds(*request.message);
        GitCheckouts::validateLength(message, "message");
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

DaemonError GitStashActions::applyFailure(const GitRunner& read, const GitRunner::Output& applied, bool indexRefused) {
    // git starts no operation for a conflicted apply and names the files only
    // on standard output, after its own status; the index says which files
    // are left with markers.
    std::vector<std::string> conflicted;
    try {
        for (const GitStatusEntry& entry : checkouts_.freshStatus(read).conflicted()) conflicted.push_back(entry.path);
    } catch (const std::exception&) {}
    if (conflicted.empty())
        return DaemonError::invalid(applied.errors.empty() ? "git failed (" + std::to_string(applied.exit) + ")"
                                                           : applied.errors);
    std::string message = "the stash conflicts in " + namedFiles(conflicted) + ": resolve " +
                          (conflicted.size() == 1 ? "it" : "them") +
                          " in the changes card; the stash stays in the list";
    if (const std::vector<std::string> untracked = untrackedInTheWay(applied.errors); !untracked.empty())
        message += "; its untracked files were not restored (" + namedFiles(untracked) +
                   (untracked.size() == 1 ? " exists" : " exist") + " already)";
    if (indexRefused) message += "; its staged changes came back unstaged";
    return DaemonError::conflict(message);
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
    } catch (const std::exception&) {}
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
