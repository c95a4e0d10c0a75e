/*
 * Picks one sentence for an error by asking fixed tables in turn: database, git, then the box's
 * own codes, with the most telling line of the message as the last resort. The constructor drives
 * this; the helpers answer nothing when they do not know the error, which passes it on to the
 * next. Whatever source wins then goes through finish, and the raw text is kept as details when it
 * differs from that source. The git marks and the git table look at a lower-cased copy of the
 * message, while the lock path and the fallback line come from the text as received.
 */
#include "TolvanCore/base/ErrorWording.h"

#include <array>
#include <vector>

#include <unicode/uchar.h>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

constexpr std::size_t kLongestLine = 200;
// Also one of the endings finish accepts, so a line cut by lastLine gets no full stop after the
// ellipsis.
constexpr std::string_view kEllipsis = "\u2026";

// Plain substring search, case included: callers pass lowered text and lower-case needles. An
// empty needle list answers false.
template <class Needles>
bool containsAny(std::string_view text, const Needles& needles) {
    for (const std::string_view needle : needles)
        if (text.find(needle) != std::string_view::npos) return true;
    return false;
}

std::optional<std::string> databaseSentence(std::optional<std::string_view> code,
                                            std::optional<std::string_view> sqlstate,
                                            std::optional<std::string_view> place) {
    // An absent code compares unequal to any text, so no separate check is needed. This test comes
    // before the SQLSTATE one because an unreachable database has no SQLSTATE to look up.
    if (code == dbUnavailableCode)
        return "Cannot reach " + std::string(place.value_or("the database")) + ". Is it running, and is the VPN on?";
    if (!sqlstate) return std::nullopt;
    const std::string_view s = *sqlstate;
    if (s == "28P01" || s == "28000") return "The database refused the user or the password.";
    if (s == "3D000") return "There is no such database on that server.";
    if (s == "57014") return "The query was cancelled, by you or by its timeout.";
    if (s == "25006")
        return "The connection is read-only, so the database refused the write. "
               "Edit Connection \u2192 Access lets this connection write.";
    // The 2 s is fixed text, not read from the error; it has to agree with the lock timeout in
    // use.
    if (s == "55P03") return "The table is in use. The lock wait timed out after 2 s and nothing was changed.";
    if (s == "53300") return "The database has no free connections.";
    if (s == "57P01" || s == "57P02" || s == "57P03") return "The database is shutting down or starting.";
    // An SQLSTATE without a row here is not a failure: the constructor goes on to the other tables
    // and in the end to the database's own message.
    return std::nullopt;
}

constexpr std::string_view kLockSentence =
    "Another Git is running in this repo (.git/index.lock). Wait for it, or remove the lock if none is running.";

// The index lock git names in `m` when it is not the ".git/index.lock" of
// the checkout's own folder: a linked worktree's lies in the repository's
// git folder (".git/worktrees/<name>/index.lock" of the main checkout), a
// submodule's in its super-project's (".git/modules/<name>/index.lock").
std::optional<std::string> lockElsewhere(std::string_view m) {
    // git: "Unable to create '<path>/index.lock': File exists."; the path
    // may hold quotes of its own.
    constexpr std::string_view kOpen = "Unable to create '";
    // The closing quote, colon and blank are part of the needle, so a quote inside the path does
    // not end it early. From "Unable to create '/r/.git/worktrees/w/index.lock': File exists." the
    // path comes out as /r/.git/worktrees/w/index.lock.
    constexpr std::string_view kLock = "/index.lock': ";
    const std::size_t open = m.find(kOpen);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t start = open + kOpen.size();
    const std::size_t end = m.find(kLock, start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view path = m.substr(start, end + std::string_view("/index.lock").size() - start);
    // A line break means the opening and the ending came from different lines, so the text between
    // them is no path. A path ending in /.git/index.lock is already what kLockSentence says, so
    // that sentence stays.
    if (path.find_first_of("\n\r") != std::string_view::npos || path.ends_with("/.git/index.lock")) return std::nullopt;
    return std::string(path);
}

struct GitWords {
    std::string sentence;
    std::optional<NamedGitState> state;
};

// Expects lower-cased text, as the needles are lower case. The first rule that matches wins, so
// the order of the table matters: a message with both "would be overwritten by" and "merge
// conflict" gets the sentence about uncommitted changes and no state, because that rule stands
// earlier.
std::optional<GitWords> gitSentence(std::string_view lower) {
    struct Rule {
        std::vector<std::string_view> any;
        std::vector<std::string_view> alsoAny;  // empty: no second condition
        std::string_view sentence;
        std::optional<NamedGitState> state;
    };
    // Built once, on the first call. The size is spelled out, so adding a rule means raising it,
    // or the code does not compile. A rule that leaves out the last member names no state.
    static const std::array<Rule, 17> kRules{{
        {{"there is no tracking information", "has no upstream branch", "no upstream configured"},
         {},
         "This branch has no remote branch yet. Push sets one."},
        {{"no configured push destination", "does not appear to be a git repository", "no such remote"},
         {},
         "This repo has no remote to talk to."},
        {{"authentication failed", "permission denied (publickey", "could not read username", "could not read password",
          "terminal prompts disabled", "invalid username or password", "host key verification failed"},
         {},
         "Git could not sign in to the remote. Try it once in a terminal, then here again."},
        {{"could not resolve host", "connection timed out", "connection refused", "network is unreachable",
          "operation timed out", "could not connect to server"},
         {},
         "Cannot reach the remote. Check the network or the VPN."},
        {{"[rejected]", "failed to push some refs", "updates were rejected"},
         {},
         "The remote has commits this branch does not. Pull first, then push."},
        {{"not possible to fast-forward", "diverging branches", "need to specify how to reconcile"},
         {},
         "The branch and its remote both moved. Pull with rebase, or merge in a terminal.",
         NamedGitState::Diverged},
        {{"would be overwritten by", "please commit your changes or stash them"},
         {},
         "Uncommitted changes would be overwritten. Commit or stash them first."},
        {{"index.lock"}, {}, kLockSentence},
        {{"is already checked out at", "is already used by worktree at", "already checked out at"},
         {},
         "That branch is checked out in another worktree."},
        {{"already exists"}, {"branch"}, "A branch with that name already exists."},
        {{"needed a single revision", "unknown revision", "bad revision", "invalid object name",
          "not a valid object name", "ambiguous argument"},
         {},
         "There is no such branch or commit in this repo."},
        {{"did not match any file(s) known to git", "pathspec"}, {}, "There is no such branch or file in this repo."},
        {{"not a git repository"}, {}, "This folder is not a Git repository (any more)."},
        {{"please tell me who you are", "unable to auto-detect email address"},
         {},
         "Git does not know who you are yet. Set user.name and user.email (git config --global).",
         NamedGitState::UnknownAuthor},
        {{"nothing to commit"}, {}, "Nothing to commit."},
        {{"hook"}, {"pre-commit", "commit-msg", "pre-push"}, "A hook of this repo refused it."},
        {{"merge conflict", "conflict ("},
         {},
         "It stopped on a conflict. Resolve it in the Changes card.",
         NamedGitState::Conflicts},
    }};
    for (const Rule& rule : kRules) {
        if (!containsAny(lower, rule.any)) continue;
        // The emptiness test is needed, since containsAny is false for an empty list and would
        // rule out each rule without a second condition.
        if (!rule.alsoAny.empty() && !containsAny(lower, rule.alsoAny)) continue;
        return GitWords{std::string(rule.sentence), rule.state};
    }
    return std::nullopt;
}

// Asked after the database and git tables, so a message git's table knows keeps git's sentence
// even under one of these codes.
std::optional<std::string> boxSentence(std::optional<std::string_view> code) {
    if (code == unreachableCode) return "Cannot reach the box.";
    if (code == unauthorizedCode) return "The box refused the token.";
    return std::nullopt;
}

// The most telling line: the first "fatal:" or "error:" line, else the first
// line, without those prefixes and cut to 200 characters.
std::string lastLine(std::string_view m) {
    // The first non-blank line is remembered while the loop looks for a flagged one; a flagged
    // line ends the search. With "hint: x" followed by "fatal: y", the second line is picked.
    std::optional<std::string_view> first;
    std::optional<std::string_view> flagged;
    for (const std::string_view piece : splitLines(m)) {
        const std::string_view line = trimBlanks(piece);
        if (line.empty()) continue;
        if (!first) first = line;
        if (line.starts_with("fatal:") || line.starts_with("error:")) {
            flagged = line;
            break;
        }
    }
    std::string_view picked = flagged ? *flagged : first.value_or(std::string_view());
    // Both prefixes are 7 bytes with their blank. The checks run one after the other, so "fatal:
    // error: x" becomes "x". A prefix without the blank is flagged above but stays in the text.
    if (picked.starts_with("fatal: ")) picked.remove_prefix(7);
    if (picked.starts_with("error: ")) picked.remove_prefix(7);
    // Counted and cut in user-visible characters, not bytes, so an accented letter or an emoji is
    // never split. The ellipsis comes on top of the 200.
    if (graphemeCount(picked) > kLongestLine)
        return std::string(firstGraphemes(picked, kLongestLine)) + std::string(kEllipsis);
    return std::string(picked);
}

}  // namespace

// " no such table " becomes "No such table."; blank input stays empty, and the constructor relies
// on that to put in its own fallback.
std::string ErrorWording::finish(std::string_view raw) {
    const std::string_view text = trimBlanks(raw);
    if (text.empty()) return std::string();
    const std::string_view first = firstGraphemes(text, 1);
    std::string out;
    if (u_islower(static_cast<UChar32>(firstCodePoint(first)))) out = uppercased(first);
    else out.assign(first);
    // The rest starts after the original first character, whose size in bytes may differ from that
    // of its upper-case form.
    out.append(text.substr(first.size()));
    const auto characters = graphemeClusters(text);
    // Safe to take the last one, as empty text has returned above. Whole characters are compared,
    // so the multi-byte ellipsis is matched as one.
    const std::string_view last = characters.back();
    if (last != "." && last != "?" && last != "!" && last != kEllipsis) out.push_back('.');
    return out;
}

ErrorWording::ErrorWording(std::optional<std::string_view> code, std::string_view message,
                           std::optional<std::string_view> sqlstate, std::optional<std::string_view> detail,
                           std::optional<std::string_view> hint, std::optional<std::string_view> place) {
    // A view into the caller's message, used until the end of the constructor. Detail and hint are
    // added to `full` alone, so the tables below never match on them.
    const std::string_view m = trimWhitespaceAndLineEnds(message);
    std::string full(m);
    if (detail && !detail->empty()) full.append("\n").append(*detail);
    if (hint && !hint->empty()) full.append("\nhint: ").append(*hint);

    const std::string lower = lowercased(m);
    static constexpr std::string_view kGitMarks[] = {"fatal:", "error: ", "hint:",     "! [rejected]",
                                                     "git ",   "remote:", "conflict ("};
    // Set from the marks alone, whichever table gives the sentence: a git message that no rule
    // knows still counts as git output.
    isGit = containsAny(lower, kGitMarks);

    std::optional<std::string> raw = databaseSentence(code, sqlstate, place);
    // Skipped when the database table has answered, so a database error gets no checkout state
    // from the git table.
    if (!raw)
        if (std::optional<GitWords> git = gitSentence(lower)) {
            raw = std::move(git->sentence);
            state = git->state;
        }
    // The git rule matches "index.lock" without knowing the path; when the message names a lock
    // elsewhere, the sentence is rebuilt with that path so the user looks in the right folder.
    if (raw == kLockSentence)
        if (const auto lock = lockElsewhere(m))
            raw = "Another Git is running in this repo (" + *lock +
                  "). Wait for it, or remove the lock if none is running.";
    // The box's own words for a stash applied with conflicts, which git
    // leaves without an operation to continue.
    if (!state && lower.starts_with("the stash conflicts in ")) state = NamedGitState::Conflicts;
    if (!raw) raw = boxSentence(code);
    if (!raw) raw = lastLine(m);

    const std::string finished = finish(*raw);
    // A message that is empty or blank, with no code or SQLSTATE known above, ends here.
    sentence = finished.empty() ? "Something failed." : finished;
    // Compared with the unfinished source, so a capital or a full stop added by finish is no
    // reason for details. "fatal: bad thing" has the source "bad thing" and keeps the full text;
    // plain "bad thing" keeps none.
    if (full != *raw) details = std::move(full);
}

}  // namespace tolvan
