/*
 * Turns two sides, each a revision or one of the words WORKTREE and INDEX, into a settled range,
 * the range into git arguments, and those into changed files and commits. Resolving comes first:
 * the later steps take the base as an id or INDEX and do not check it again. A status read at the
 * start can supply the HEAD commit and the untracked files, which saves separate git calls. The
 * commits are then read on a second thread while the calling thread reads the files.
 */
#include "TolvanDaemon/git/reads/GitDiffs.h"

#include <algorithm>
#include <future>
#include <set>

#include "TolvanCore/git/GitPseudoRef.h"
#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/gitparsers/GitDiffParser.h"
#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"

namespace tolvan {
namespace {

constexpr std::string_view kWorktreeSide = "WORKTREE";
constexpr std::string_view kIndexSide = "INDEX";
constexpr int kRangeMaxCommits = 250;

// The ids git gives the empty tree under SHA-1 and under SHA-256.
bool isEmptyTreeID(std::string_view id) {
    return id == "4b825dc642cb6eb9a060e54bf8d69288fbee4904" ||
           id == "6ef19b41225c5369f1c104d45d8d85efa9b057b53b14b4b9b939dd74decc5321";
}

// Exactly 40 or 64 lower-case hexadecimal digits: an id git need not resolve.
bool isFullObjectID(std::string_view text) {
    if (text.size() != 40 && text.size() != 64) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isPseudoSide(std::string_view side) { return side == kWorktreeSide || side == kIndexSide; }

// Asks git to hash empty input as a tree, so the id comes in the repository's own object format;
// without -w nothing is written.
std::string emptyTree(const GitRunner& runner) {
    return std::string(trimWhitespaceAndLineEnds(runner.run({"hash-object", "-t", "tree", "--stdin"}).text()));
}

DaemonError baseSideRefused() {
    return DaemonError::invalid("the working tree and the index can only be the head side (or staged → working tree)");
}

}  // namespace

std::optional<std::string> GitDiffs::unbornBranch(const GitRunner& runner) {
    GitRunner::Options either;
    // Exit 1 is an answer here, not a failure: from symbolic-ref it means a detached HEAD, from
    // rev-parse that HEAD leads to no commit.
    either.ok = {0, 1};
    const GitRunner::Output branch = runner.run({"symbolic-ref", "-q", "HEAD"}, either);
    if (branch.exit != 0) return std::nullopt;
    if (runner.run({"rev-parse", "-q", "--verify", "HEAD^{commit}"}, either).exit == 0) return std::nullopt;
    return std::string(trimWhitespaceAndLineEnds(branch.text()));
}

bool GitDiffs::headIsUnborn(const GitRunner& runner) { return unbornBranch(runner).has_value(); }

std::string GitDiffs::verifyCommit(const GitRunner& runner, const std::string& revision) {
    // The ^{commit} suffix follows an annotated tag to its commit and makes a tree or blob fail;
    // --end-of-options keeps a revision with a leading dash from being read as an option.
    const GitRunner::Output out = runner.run({"rev-parse", "--verify", "--end-of-options", revision + "^{commit}"});
    return std::string(trimWhitespaceAndLineEnds(out.text()));
}

// Settles the base to an id and leaves a WORKTREE or INDEX head as the word. From "main" to
// "WORKTREE" with mergeBase gives the merge base of main and HEAD, paired with "WORKTREE".
GitDiffs::Range GitDiffs::resolveRange(const GitRunner& runner, const std::string& from, const std::string& to,
                                       bool mergeBase, const std::optional<std::string>& knownHead) {
    if (from == kWorktreeSide) throw baseSideRefused();
    if (from == kIndexSide) {
        if (to == kWorktreeSide) return Range{std::string(kIndexSide), std::string(kWorktreeSide)};
        throw baseSideRefused();
    }
    GitCheckouts::validateRef(from, "from");
    std::string head;
    std::string headCommit;
    if (isPseudoSide(to)) {
        head = to;
        headCommit = "HEAD";
        // HEAD is its own merge base, so this shortcut holds whatever mergeBase says, and no git
        // call is needed.
        if (from == "HEAD" && knownHead && isFullObjectID(*knownHead)) return Range{*knownHead, to};
    } else {
        GitCheckouts::validateRef(to, "to");
        head = isFullObjectID(to) ? to : verifyCommit(runner, to);
        headCommit = head;
    }
    const auto settleBase = [&]() -> std::string {
        // The empty tree has no merge base with anything: all is new against it.
        if (isEmptyTreeID(from)) return from;
        // For a pseudo side headCommit is HEAD, because merge-base compares commits and knows
        // neither the index nor the working tree.
        if (mergeBase)
            return std::string(
                trimWhitespaceAndLineEnds(runner.run({"merge-base", "--end-of-options", from, headCommit}).text()));
        if (isFullObjectID(from)) return from;
        // Only a caret after a plain commit hash may fall back to the empty tree; a name such as
        // main^ goes on to the last call, whose error is passed on.
        if (from.ends_with('^') && isCommitHash(std::string_view(from).substr(0, from.size() - 1))) {
            try {
                return verifyCommit(runner, from);
            } catch (const DaemonError&) {
                // A root commit's parent: everything it holds is new.
                return emptyTree(runner);
            }
        }
        return verifyCommit(runner, from);
    };
    std::string base;
    try {
        base = settleBase();
    } catch (const DaemonError&) {
        // An unborn branch (HEAD names a branch with no commit yet): what the
        // first commit would hold is all new, as against the empty tree. Any
        // other side that does not resolve still fails.
        if (from != "HEAD" || !isPseudoSide(to) || !headIsUnborn(runner)) throw;
        // On an unborn branch, HEAD to INDEX becomes the empty tree's id and INDEX, which
        // rangeArgs turns into a --cached diff against that id.
        base = emptyTree(runner);
    }
    return Range{base, head};
}

// With no revision git diff compares the index with the working tree, with --cached and a base
// that base with the index, with a base alone that base with the working tree, and with two
// revisions those two.
std::vector<std::string> GitDiffs::rangeArgs(const Range& range) {
    if (range.base == kIndexSide && range.head == kWorktreeSide) return {};
    if (!isPseudoSide(range.base) && range.head == kIndexSide) return {"--cached", "--end-of-options", range.base};
    if (!isPseudoSide(range.base) && range.head == kWorktreeSide) return {"--end-of-options", range.base};
    return {"--end-of-options", range.base, range.head};
}

std::string GitDiffs::rawChanges(const GitRunner& runner, bool skip, const std::vector<std::string>& args) {
    if (skip) return {};
    // --raw gives the status of each file and --numstat its line counts in one run; -z ends
    // records with NUL, so paths arrive unquoted.
    std::vector<std::string> all = {
        "diff", "--no-ext-diff", "--no-textconv", "--ignore-submodules=dirty", "--raw", "--numstat", "-z", "-M"};
    all.insert(all.end(), args.begin(), args.end());
    return runner.run(all).text();
}

std::vector<GitCommit> GitDiffs::rangeCommits(const GitRunner& runner, const Range& range,
                                              const std::optional<std::string>& knownHead, bool skip) {
    if (skip || isPseudoSide(range.base)) return {};
    // Uncommitted changes belong to no commit, so for a pseudo head the log stops at HEAD.
    const std::string tip = isPseudoSide(range.head) || range.head == "HEAD" ? "HEAD" : range.head;
    const std::optional<std::string> tipCommit = tip == "HEAD" ? knownHead : std::optional<std::string>(range.head);
    // The common case of HEAD against the working tree ends here when the status gave the head:
    // base and tip are the same commit, and no log is run.
    if (tipCommit && *tipCommit == range.base) return {};
    // Against the empty tree every commit of the tip is in the range, and
    // an unborn branch has none.
    if (isEmptyTreeID(range.base) && tip == "HEAD" && headIsUnborn(runner)) return {};
    // A base a and a tip b give "a..b", what b reaches and a does not. A tree cannot bound such a
    // span, so against the empty tree the tip stands alone.
    const std::string span = isEmptyTreeID(range.base) ? tip : range.base + ".." + tip;
    const GitRunner::Output out = runner.run(
        {"log", "-n", std::to_string(kRangeMaxCommits), std::string(GitLogFormat::format), "--end-of-options", span});
    return GitLogFormat::parse(out.text());
}

GitDiffSummary GitDiffs::diff(const std::string& checkout, const std::string& from, const std::string& to,
                              bool mergeBase, std::optional<GitDiffPart> only) {
    const GitRunner read = checkouts_.runner(checkout);
    std::optional<GitStatus> known;
    // From INDEX to WORKTREE the base needs no HEAD, so no status is read and the untracked files
    // are listed by their own call below.
    if (isPseudoSide(to) && !isPseudoSide(from)) {
        try {
            known = checkouts_.status(checkout);
        } catch (const DaemonError&) {
            // Without a status HEAD is resolved by git and untracked files listed apart.
        }
    }
    const std::optional<std::string> knownHead = known ? known->head : std::nullopt;
    const Range range = resolveRange(read, from, to, mergeBase, knownHead);
    const std::vector<std::string> args = rangeArgs(range);

    const bool commitsOnly = only == GitDiffPart::Commits;
    const bool filesOnly = only == GitDiffPart::Files;
    // The task borrows read, range and knownHead by reference, so both ways out below wait for it
    // before these locals go. With only the files wanted it returns an empty list without running
    // git.
    std::future<std::vector<GitCommit>> commits =
        std::async(std::launch::async, [&] { return rangeCommits(read, range, knownHead, filesOnly); });
    GitDiffSummary summary{from, to, mergeBase, range.base, range.head, {}, {}};
    try {
        if (!commitsOnly) {
            summary.files = GitDiffParser::changes(rawChanges(read, false, args));
            if (range.head == kWorktreeSide) {
                std::vector<std::string> untracked;
                if (known) {
                    for (const GitStatusEntry& e : known->entries)
                        if (e.untracked) untracked.push_back(e.path);
                } else {
                    untracked = checkouts_.untrackedFiles(read, std::nullopt);
                }
                std::set<std::string> listed;
                for (const GitFileChange& f : summary.files) listed.insert(f.path);
                for (std::string& path : untracked) {
                    // A file dropped from the index but left on disk can be in git's diff as
                    // deleted and also be untracked; git's entry then stays and the path is not
                    // added twice.
                    if (!listed.insert(path).second) continue;
                    GitFileChange added;
                    added.path = std::move(path);
                    added.status = GitFileChange::Status::Added;
                    added.untracked = true;
                    summary.files.push_back(std::move(added));
                }
            }
        }
    } catch (...) {
        // Waits for the task and drops its error, so that the caller gets the one from reading the
        // files.
        try {
            commits.get();
        } catch (...) {}
        throw;
    }
    // Rethrows an error from the log, so a failed log fails the whole summary.
    summary.commits = commits.get();
    return summary;
}

}  // namespace tolvan
