// GitPickActions: continuing, skipping or aborting a merge, rebase, cherry-pick
// or revert that git stopped, and cherry-picking or reverting one commit. A
// stop on conflicts is a result, not a failure; a pick that would change
// nothing is backed out before its failure is reported.

#include "TolvanDaemon/git/actions/GitPickActions.h"

#include <cctype>

#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitparsers/GitActionText.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/actions/MergeDriverGuard.h"

namespace tolvan {
namespace {

constexpr double kPickTimeout = 300;

// What git's rebase prints when it will not go on over unstaged changes.
constexpr std::string_view kRebaseWantsStaged = "mark them as resolved using git add";

std::string trimmedOutput(const GitRunner::Output& out) { return std::string(trimWhitespaceAndLineEnds(out.text())); }

}  // namespace

GitActionResult GitPickActions::operation(const std::string& checkout, GitOperationAction action,
                                          const std::optional<std::string>& message) {
    const GitRunner read = checkouts_.runner(checkout);
    const GitStatus before = checkouts_.freshStatus(read);
    if (!before.operation) throw DaemonError::invalid("no merge or rebase in progress");
    const std::size_t conflicted = before.conflicted().size();
    if (action == GitOperationAction::Continue && conflicted >= 1)
        throw DaemonError::invalid(std::to_string(conflicted) + (conflicted == 1 ? " file is" : " files are") +
                                   " still conflicted");
    const bool merge = *before.operation == GitOperation::Merge;
    if (action == GitOperationAction::Skip && merge) throw DaemonError::invalid("a merge has nothing to skip");

    const std::string word(commandWord(*before.operation));
    const std::string written = message ? std::string(trimWhitespaceAndLineEnds(*message)) : std::string();
    GitRunner::Options options;
    options.ok = {0, 1};
    std::vector<std::string> args;
    switch (action) {
        case GitOperationAction::Continue:
            if (!merge) {
                args = {word, "--continue"};
            } else if (!written.empty()) {
                // As a commit from the commit box: through standard input.
                args = {"commit", "-F", "-"};
                options.input = written;
            } else {
                // git's merge message carries "# Conflicts:" and its file
                // list as comments; an unedited commit would keep them, so
                // they are stripped as `git merge --continue` strips them.
                args = {"commit", "--no-edit", "--cleanup=strip"};
            }
            break;
        case GitOperationAction::Abort: args = {word, "--abort"}; break;
        case GitOperationAction::Skip: args = {word, "--skip"}; break;
    }
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    const GitRunner::Output out = write.run(args, options);

    // A failed read ends the call with its error even after a clean run:
    // git has acted and nothing is undone, but an answer over an empty
    // status would have the window show a status nobody read.
    const GitStatus after = checkouts_.status(checkout);
    if (!after.operation) return GitActionResult{word + " done", after};
    if (const std::size_t n = after.conflicted().size(); n >= 1)
        return GitActionResult{word + " stopped again: " + std::to_string(n) + " conflicted", after};
    const std::string tail = out.tail();
    if (out.exit == 1 && *before.operation == GitOperation::Rebase && action == GitOperationAction::Continue &&
        tail.find(kRebaseWantsStaged) != std::string::npos) {
        // git's advice speaks of merge conflicts even where none are left: it
        // refuses any unstaged change. Name the files that stop it.
        std::vector<std::string> unstaged;
        for (const GitStatusEntry& entry : after.entries)
            if (entry.unstaged && !entry.conflicted) unstaged.push_back(entry.path);
        if (!unstaged.empty())
            throw DaemonError::invalid("the rebase goes on only once every change is staged: stage or stash " +
                                       namedFiles(unstaged));
    }
    if (out.exit == 1) throw DaemonError::invalid(tail.empty() ? word + ": git " + word + " failed (1)" : tail);
    return GitActionResult{tail.empty() ? word + " stopped" : tail, after};
}

GitActionResult GitPickActions::pick(const std::string& checkout, GitPick kind, const std::string& hash) {
    GitCheckouts::validateLength(hash, "hash");
    if (!isCommitHash(hash)) throw DaemonError::invalid("not a commit hash: " + echoed(hash));
    const GitRunner read = checkouts_.runner(checkout);
    const GitStatus before = checkouts_.freshStatus(read);
    const std::string word(commandWord(kind));

    if (auto refusal = pickRefusal(kind, &before, GitPickCommit{hash.substr(0, 7), std::nullopt, std::nullopt})) {
        if (before.operation || before.uncommittedCount() > 0) throw DaemonError::conflict(*refusal);
        throw DaemonError::invalid(*refusal);
    }

    GitRunner::Options zeroOrOne;
    zeroOrOne.ok = {0, 1};
    const GitRunner::Output verified =
        read.run({"rev-parse", "--verify", "--quiet", "--end-of-options", hash + "^{commit}"}, zeroOrOne);
    const std::string full = trimmedOutput(verified);
    if (verified.exit == 1 || full.empty()) throw DaemonError::notFound("there is no commit " + echoed(hash) + " here");
    const std::string shortHash = trimmedOutput(read.run({"rev-parse", "--short", "--end-of-options", full}));
    // The commit and then its parents, separated by white space.
    std::int64_t words = 0;
    const std::string listed = read.run({"rev-list", "--parents", "-n", "1", "--end-of-options", full}).text();
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(listed[i])) &&
            (i == 0 || std::isspace(static_cast<unsigned char>(listed[i - 1]))))
            ++words;
    const std::int64_t parents = words > 0 ? words - 1 : 0;
    const bool onHead =
        read.run({"merge-base", "--is-ancestor", "--end-of-options", full, "HEAD"}, zeroOrOne).exit == 0;
    if (auto refusal = pickRefusal(kind, &before, GitPickCommit{shortHash, parents, onHead}))
        throw DaemonError::invalid(*refusal);
    refuseMergeWithoutDrivers(read, kind == GitPick::CherryPick ? "a cherry-pick" : "a revert");

    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    GitRunner::Options options = zeroOrOne;
    options.timeout = kPickTimeout;
    const GitRunner::Output out = kind == GitPick::CherryPick
                                      ? write.run({"cherry-pick", "--end-of-options", full}, options)
                                      : write.run({"revert", "--no-edit", "--end-of-options", full}, options);

    const std::string branch = before.branch.value_or("HEAD");
    const std::string done = kind == GitPick::CherryPick ? "cherry-picked " + shortHash + " onto " + branch
                                                         : "reverted " + shortHash + " on " + branch;
    // A failed read ends the call with its error even after a clean pick:
    // the new commit stands, but an answer without the status would have
    // the window show a status nobody read.
    const GitStatus after = checkouts_.status(checkout);
    if (out.exit == 0 && !after.operation) return GitActionResult{done, after};
    if (const std::size_t n = after.conflicted().size(); n >= 1)
        return GitActionResult{word + " stopped: " + std::to_string(n) + " conflicted", after};

    const std::string tail = out.tail();
    if (after.operation) {
        // Back out of a pick that stopped without conflicts (an empty pick),
        // so the checkout is not left in the middle of something.
        GitRunner::Options abort;
        abort.ok = {0, 1, 128};
        try {
            write.run({word, "--abort"}, abort);
        } catch (const std::exception&) {}
    }
    if (tail.find("now empty") != std::string::npos || tail.find("nothing to commit") != std::string::npos)
        throw DaemonError::invalid(kind == GitPick::CherryPick
                                       ? shortHash + "'s changes are on " + branch + " already: nothing to pick"
                                       : shortHash + "'s changes are not on " + branch + " any more: nothing to undo");
    if (!tail.empty()) throw DaemonError::invalid(tail);
    throw DaemonError::invalid("git " + word + " failed (" + std::to_string(out.exit) + ")");
}

}  // namespace tolvan
