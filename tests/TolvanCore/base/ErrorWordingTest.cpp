/*
 * Feeds raw database, server and Git errors to the ErrorWording constructor and compares the
 * sentence shown to a person, the details kept beside it, the Git flag and the checkout state with
 * exact expected values. The constructor takes code, message, SQLSTATE, detail, hint and place, in
 * that order, and does its work at once, so each case is one construction followed by reads of its
 * fields. The table tests share one shape: a row per case, with its name or input put in the trace
 * so that a failure tells which row broke. The last test checks the finishing of a sentence alone,
 * then once through APIError.
 */
#include "TolvanCore/base/ErrorWording.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"

namespace tolvan {
namespace {

using Opt = std::optional<std::string_view>;

// The rows also fix which rule wins when several could apply. A db_unavailable code beats the
// SQLSTATE 28P01 given with it, and a message about ssh gets the remote's sentence although its
// code is "unreachable". A message no rule knows becomes its own sentence: the first line that
// starts with "error:" or "fatal:" is taken, without that prefix, so "cannot lock ref" is chosen
// over the later "fatal: later".
TEST(ErrorWording, WordsErrorsByTheirTables) {
    // Longer than the cut: the sentence keeps 200 characters, the capital X and 199 more, and ends
    // in an ellipsis, while the details keep all 300.
    const std::string longLine(300, 'x');
    const struct {
        const char* name;
        // Empty when the error is bare text without a code, as in the rows holding Git's output;
        // the wording then rests on the message alone.
        Opt code;
        std::string message;
        // Only some states have a sentence of their own: 28P01 and 25006 do, while 42P01 falls
        // through to the message.
        Opt sqlstate;
        // Takes the place of "the database" in the sentence about an unreachable one.
        Opt place;
        std::string sentence;
        // Empty when the sentence already says all the message does, give or take the capital and
        // the full stop. "relation x does not exist" needs no details, but "fatal: bad object
        // HEAD" does, since its prefix is dropped from the sentence.
        std::optional<std::string> details;
        // Set apart from the choice of sentence: the ssh row gets a sentence about the remote and
        // stays false, while the database error that merely quotes "git " is true and still keeps
        // the database's wording.
        bool isGit;
    } cases[] = {
        {"unreachable database with a place", "db_unavailable", "connect failed", "28P01", "orders (orders.sqlite)",
         "Cannot reach orders (orders.sqlite). Is it running, and is the VPN on?", "connect failed", false},
        {"unreachable database without a place",
         "db_unavailable",
         "x",
         {},
         {},
         "Cannot reach the database. Is it running, and is the VPN on?",
         "x",
         false},
        {"a wrong password",
         "db_error",
         "password authentication failed",
         "28P01",
         {},
         "The database refused the user or the password.",
         "password authentication failed",
         false},
        {"a read-only connection",
         "db_error",
         "cannot execute UPDATE",
         "25006",
         {},
         "The connection is read-only, so the database refused the write. Edit Connection \u2192 Access lets this "
         "connection write.",
         "cannot execute UPDATE",
         false},
        {"an unknown SQLSTATE falls through",
         "db_error",
         "relation x does not exist",
         "42P01",
         {},
         "Relation x does not exist.",
         std::nullopt,
         false},
        {"a refused push",
         {},
         "To origin\n ! [rejected]        main -> main (fetch first)\nerror: failed to push some refs",
         {},
         {},
         "The remote has commits this branch does not. Pull first, then push.",
         "To origin\n ! [rejected]        main -> main (fetch first)\nerror: failed to push some refs",
         true},
        {"not a repository",
         {},
         "fatal: not a git repository (or any of the parent directories): .git",
         {},
         {},
         "This folder is not a Git repository (any more).",
         "fatal: not a git repository (or any of the parent directories): .git",
         true},
        {"not a repository, as an error",
         {},
         "error: not a git repository (or any of the parent directories): .git",
         {},
         {},
         "This folder is not a Git repository (any more).",
         "error: not a git repository (or any of the parent directories): .git",
         true},
        {"git comes before the box",
         "unreachable",
         "ssh: connect to host x: Connection refused",
         {},
         {},
         "Cannot reach the remote. Check the network or the VPN.",
         "ssh: connect to host x: Connection refused",
         false},
        {"the box refused the token",
         "unauthorized",
         "bad key",
         {},
         {},
         "The box refused the token.",
         "bad key",
         false},
        {"no rule for a bad object",
         {},
         "fatal: bad object HEAD",
         {},
         {},
         "Bad object HEAD.",
         "fatal: bad object HEAD",
         true},
        {"the first error line",
         {},
         "Updating abc..def\n  something\nerror: cannot lock ref\nfatal: later",
         {},
         {},
         "Cannot lock ref.",
         "Updating abc..def\n  something\nerror: cannot lock ref\nfatal: later",
         true},
        {"a hook without its name",
         {},
         "the hook said no\nfatal: refused",
         {},
         {},
         "Refused.",
         "the hook said no\nfatal: refused",
         true},
        {"a pre-commit hook",
         {},
         "hook pre-commit failed",
         {},
         {},
         "A hook of this repo refused it.",
         "hook pre-commit failed",
         false},
        {"exists without branch",
         {},
         "fatal: destination path 'x' already exists",
         {},
         {},
         "Destination path 'x' already exists.",
         "fatal: destination path 'x' already exists",
         true},
        {"a branch that exists",
         {},
         "fatal: a branch named 'x' already exists",
         {},
         {},
         "A branch with that name already exists.",
         "fatal: a branch named 'x' already exists",
         true},
        {"an empty message", {}, "", {}, {}, "Something failed.", std::nullopt, false},
        {"a blank message", {}, "  \n\t ", {}, {}, "Something failed.", std::nullopt, false},
        {"a long line is cut", {}, longLine, {}, {}, "X" + std::string(199, 'x') + "\u2026", longLine, false},
        {"a database message that looks like git",
         "db_error",
         "ERROR: syntax error at or near \"git \"",
         {},
         {},
         "ERROR: syntax error at or near \"git \".",
         std::nullopt,
         true},
        {"a sentence already ending in a question mark", {}, "why?", {}, {}, "Why?", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Detail and hint stay empty here, so the details can come from the message only.
        const ErrorWording wording(c.code, c.message, c.sqlstate, std::nullopt, std::nullopt, c.place);
        EXPECT_EQ(wording.sentence, c.sentence);
        // Both sides are optionals, so a row that expects no details fails on an empty string too.
        EXPECT_EQ(wording.details, c.details);
        EXPECT_EQ(wording.isGit, c.isGit);
    }
}

// A held index lock is named where git keeps it: a linked worktree's and a
// submodule's lie in the repository's git folder, not in ".git" of the
// checkout the person looks at.
TEST(ErrorWording, NamesTheIndexLockWhereItIs) {
    // Starts with the quote that closes the path, so each row is the opening words, a path and
    // this tail. It holds quotes of its own around 'git commit', so the path cannot be found by
    // looking for the last quote in the message; the row with "it's" in its folder rules out the
    // first one after the opening quote as well.
    const std::string tail =
        "': File exists.\n\nAnother git process seems to be running in this repository, e.g.\n"
        "an editor opened by 'git commit'. Please make sure all processes\nare terminated then try again.";
    // Keeps the fixed words in one place, so that the rows differ only in the lock's path.
    auto sentence = [](const std::string& lock) {
        return "Another Git is running in this repo (" + lock +
               "). Wait for it, or remove the lock if none is running.";
    };
    // A lock directly in the checkout's ".git" is shortened to ".git/index.lock"; one deeper in
    // the Git folder is given by its full path, as the short form would point to the wrong file.
    // Without a path in the message the short form is used. The folder that is itself called
    // index.lock shows that the first match of that name need not be the end of the path.
    const struct {
        const char* name;
        std::string message;
        std::string sentence;
    } cases[] = {
        {"the main checkout", "fatal: Unable to create '/src/app/.git/index.lock" + tail, sentence(".git/index.lock")},
        {"a linked worktree", "fatal: Unable to create '/src/app/.git/worktrees/fix/index.lock" + tail,
         sentence("/src/app/.git/worktrees/fix/index.lock")},
        {"a submodule", "fatal: Unable to create '/src/app/.git/modules/lib/index.lock" + tail,
         sentence("/src/app/.git/modules/lib/index.lock")},
        {"a folder with a quote", "fatal: Unable to create '/src/it's/.git/worktrees/a b/index.lock" + tail,
         sentence("/src/it's/.git/worktrees/a b/index.lock")},
        {"a folder named like the lock", "fatal: Unable to create '/src/index.lock/.git/index.lock" + tail,
         sentence(".git/index.lock")},
        {"no path named", "error: index.lock is held", sentence(".git/index.lock")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No code is given, so the lock has to be recognised from the message text alone.
        const ErrorWording wording(std::nullopt, c.message, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        EXPECT_EQ(wording.sentence, c.sentence);
        // The whole message is kept, since the sentence leaves out Git's own advice.
        EXPECT_EQ(wording.details, std::optional<std::string>(c.message));
    }
}

// The errors that name a state of the checkout, which a front end watches to
// take its sentence away once the state is gone; every other error names none.
TEST(ErrorWording, NamesTheCheckoutStateAnErrorSpeaksOf) {
    // The wording of the message decides, but within limits. The stash phrase counts at the start
    // of a "conflict" message and not in the middle of one, and the phrase that means an unknown
    // author to Git means nothing in a db_error.
    const struct {
        const char* name;
        Opt code;
        std::string message;
        std::optional<NamedGitState> state;
    } cases[] = {
        {"git asks who you are", "git_failed",
         "Author identity unknown\n\n*** Please tell me who you are.\n\nfatal: unable to auto-detect email address",
         NamedGitState::UnknownAuthor},
        {"a pull that cannot fast-forward", "git_failed", "fatal: Not possible to fast-forward, aborting.",
         NamedGitState::Diverged},
        {"diverging branches", "git_failed",
         "hint: You have divergent branches and need to specify how to reconcile them.", NamedGitState::Diverged},
        {"a merge stopped on a conflict", "git_failed", "CONFLICT (content): Merge conflict in a.txt",
         NamedGitState::Conflicts},
        {"a stash applied with conflicts", "conflict",
         "the stash conflicts in a.txt: resolve it in the changes card; the stash stays in the list",
         NamedGitState::Conflicts},
        {"a word of the stash's in the middle of another text", "conflict", "the file names the stash conflicts in",
         std::nullopt},
        {"no remote", "git_failed", "fatal: No configured push destination.", std::nullopt},
        {"nothing to commit", "git_failed", "nothing to commit, working tree clean", std::nullopt},
        {"a database error", "db_error", "please tell me who you are", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals compares the text of the codes, not their addresses. Only the
        // db_error row gets a SQLSTATE, which makes it a plain database refusal.
        const ErrorWording wording(c.code, c.message, c.code == Opt("db_error") ? Opt("28P01") : Opt());
        EXPECT_EQ(wording.state, c.state);
    }
}

// Detail and hint must not change the sentence or the Git flag, only add lines below the message.
TEST(ErrorWording, KeepsDetailAndHintInTheDetailsOnly) {
    const ErrorWording plain("db_error", "relation x does not exist", "42P01");
    const ErrorWording full("db_error", "relation x does not exist", "42P01", "in schema public", "create it first");
    EXPECT_EQ(full.sentence, plain.sentence);
    EXPECT_EQ(full.isGit, plain.isGit);
    // With something to add, the message is repeated as the first line of the details, although
    // alone it would leave them empty.
    EXPECT_EQ(full.details, "relation x does not exist\nin schema public\nhint: create it first");
    // The hint begins like a Git error line; the flag must come from elsewhere, so it stays false.
    const ErrorWording gitHint({}, "all good", {}, std::nullopt, "error: nothing");
    EXPECT_FALSE(gitHint.isGit);
    // Empty strings count as absent; otherwise the details would hold a blank line and a bare
    // "hint:".
    EXPECT_EQ(ErrorWording({}, "x", {}, "", "").details, std::nullopt);
}

// Finishing trims the ends, raises the first character and adds a full stop unless the text
// already ends in a mark such as "!" or an ellipsis. An empty text stays empty rather than
// becoming a lone full stop.
TEST(ErrorWording, FinishesSentences) {
    const struct {
        const char* raw;
        const char* finished;
    } cases[] = {
        {"done", "Done."},
        {"  done!  ", "Done!"},
        {"\u00e9t\u00e9 fini", "\u00c9t\u00e9 fini."},
        {"stra\u00dfe", "Stra\u00dfe."},
        {"\u00dfig", "SSig."},  // the upper-case form of a sharp s is two letters
        {"1 file", "1 file."},
        {"wait\u2026", "Wait\u2026"},
        {"e\u0301", "E\u0301."},  // a letter with a combining accent is one character
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(ErrorWording::finish(c.raw), c.finished);
    }
    // The code "invalid" does not show in the sentence; only the message is finished.
    EXPECT_EQ(APIError("invalid", "no repo falcon").sentence(), "No repo falcon.");
}

}  // namespace
}  // namespace tolvan
