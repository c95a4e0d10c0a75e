/*
 * Builds a table of git checkouts, each brought to its state by a short script of git commands run
 * through the sandbox. makeStates runs each script on its own thread and sets tLinked there.
 * makeBase reads that flag to choose between a plain repository and a linked worktree, so most
 * scripts need not know which they are working in. Those that create their repository another way,
 * unborn and shallow, test the flag themselves.
 */
#include "tests/support/GitCheckoutStates.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Any non-zero exit passes, so this does not tell a conflict from another failure. The check is
// non-fatal: after a command that unexpectedly succeeds, the script runs on.
void stops(const GitSandbox& git, const fs::path& dir, const Strings& args) {
    EXPECT_NE(git.run(dir, args).exitCode, 0) << args.front() << " was to stop on a conflict";
}

// The -A also stages deletions and untracked files, so callers can just change the folder and
// commit.
void commitAll(const GitSandbox& git, const fs::path& dir, const std::string& message) {
    git.git(dir, {"add", "-A"});
    git.git(dir, {"commit", "-q", "-m", message});
}

// Whether this thread makes its state in a linked worktree (see
// makeLinkedGitCheckoutStates); each state is made on a thread of its own.
thread_local bool tLinked = false;

// For "/t/merge" this is "/t/merge-main". It lies beside the folder, not inside it, because the
// folder itself is created later by git worktree add.
fs::path mainCheckoutOf(const fs::path& dir) { return dir.parent_path() / (dir.filename().string() + "-main"); }

// The main checkout beside `dir` moves to the branch trunk, so that main is
// free for the worktree, and `dir` becomes a linked worktree on `branch`
// (none: detached).
void addLinkedWorktree(const GitSandbox& git, const fs::path& dir, const char* branch) {
    const fs::path main = mainCheckoutOf(dir);
    git.git(main, {"switch", "-q", "-c", "trunk"});
    if (branch) git.git(main, {"worktree", "add", "-q", dir.string(), branch});
    else git.git(main, {"worktree", "add", "-q", "--detach", dir.string()});
}

// Ignores tLinked, so second repositories such as a clone's origin are made with this and stay
// plain in both modes.
void makePlainBase(const GitSandbox& git, const fs::path& dir) {
    fs::create_directories(dir);
    git.git(dir, {"init", "-q", "-b", "main"});
    GitSandbox::write(dir, "a.txt", "1\n2\n3\n4\n5\n6\n");
    GitSandbox::write(dir, "keep.txt", "x\ny\n");
    commitAll(git, dir, "base");
}

// When linked, the base commit is made in the main checkout first, since the worktree needs a
// branch main to stand on. Either way `dir` ends up on main with "base" committed.
void makeBase(const GitSandbox& git, const fs::path& dir) {
    if (!tLinked) return makePlainBase(git, dir);
    makePlainBase(git, mainCheckoutOf(dir));
    addLinkedWorktree(git, dir, "main");
}

// Line 3 of a.txt, as `text` has it.
void setLine3(const fs::path& dir, const std::string& text) {
    GitSandbox::write(dir, "a.txt", "1\n2\n" + text + "\n4\n5\n6\n");
}

// main and side, each with its own line 3 of a.txt, on main.
void makeForked(const GitSandbox& git, const fs::path& dir) {
    // Both commits have "base" as their parent. The second switch leaves the checkout on main, so
    // states that need to stand on side must switch again.
    makeBase(git, dir);
    git.git(dir, {"switch", "-q", "-c", "side"});
    setLine3(dir, "side");
    commitAll(git, dir, "side");
    git.git(dir, {"switch", "-q", "main"});
    setLine3(dir, "main");
    commitAll(git, dir, "main");
}

// The position in this table is the index handed to dirOf, and the order is promised in the
// header, so an entry put in the middle shifts the ones after it. The lambdas capture nothing
// because `make` is a plain function pointer; that is why the linked mode reaches them through a
// thread-local and not as an argument.
const GitCheckoutState kStates[] = {
    {"merge",
     [](const GitSandbox& g, const fs::path& d) {
         makeForked(g, d);
         stops(g, d, {"merge", "side"});
     }},
    {"rebase",
     [](const GitSandbox& g, const fs::path& d) {
         makeForked(g, d);
         // The rebase replays side onto main, so during the stop "ours" is main's version and
         // "theirs" is the commit from side, the reverse of what one standing on side might
         // expect.
         g.git(d, {"switch", "-q", "side"});
         stops(g, d, {"rebase", "--merge", "main"});
     }},
    {"rebase --apply",
     [](const GitSandbox& g, const fs::path& d) {
         makeForked(g, d);
         g.git(d, {"switch", "-q", "side"});
         // The apply backend keeps its progress in rebase-apply inside the git directory, where
         // the merge backend uses rebase-merge, so a reader has to recognise both.
         stops(g, d, {"rebase", "--apply", "main"});
     }},
    {"cherry-pick",
     [](const GitSandbox& g, const fs::path& d) {
         makeForked(g, d);
         stops(g, d, {"cherry-pick", "side"});
     }},
    {"revert",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         setLine3(d, "side");
         commitAll(g, d, "side");
         setLine3(d, "main");
         commitAll(g, d, "main");
         stops(g, d, {"revert", "--no-edit", "HEAD^"});
     }},
    {"stash apply",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         setLine3(d, "side");
         g.git(d, {"stash", "-q"});
         setLine3(d, "main");
         commitAll(g, d, "main");
         stops(g, d, {"stash", "apply"});
     }},
    {"deleted by one side",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         g.git(d, {"switch", "-q", "-c", "side"});
         g.git(d, {"rm", "-q", "keep.txt"});
         commitAll(g, d, "side");
         g.git(d, {"switch", "-q", "main"});
         // Main has to change the file that side deleted: had it left keep.txt alone, the merge
         // would take the deletion without a conflict.
         GitSandbox::write(d, "keep.txt", "x\ny\nz\n");
         commitAll(g, d, "main");
         stops(g, d, {"merge", "side"});
     }},
    {"deleted by us",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         g.git(d, {"switch", "-q", "-c", "side"});
         GitSandbox::write(d, "keep.txt", "x\ny\nz\n");
         commitAll(g, d, "side");
         g.git(d, {"switch", "-q", "main"});
         g.git(d, {"rm", "-q", "keep.txt"});
         commitAll(g, d, "main");
         stops(g, d, {"merge", "side"});
     }},
    // Each side renamed a.txt its own way: git keeps 0-ours.txt as added by
    // us, 1-theirs.txt as added by them, and a.txt as deleted by both.
    {"added by one side",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         g.git(d, {"switch", "-q", "-c", "side"});
         g.git(d, {"mv", "a.txt", "1-theirs.txt"});
         commitAll(g, d, "side");
         g.git(d, {"switch", "-q", "main"});
         // The digits make both new names sort ahead of a.txt in the index, so the one-sided
         // additions come before the path deleted by both. In the next state main.txt and side.txt
         // sort after it.
         g.git(d, {"mv", "a.txt", "0-ours.txt"});
         commitAll(g, d, "main");
         stops(g, d, {"merge", "side"});
     }},
    {"renamed on both sides",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         g.git(d, {"switch", "-q", "-c", "side"});
         g.git(d, {"mv", "a.txt", "side.txt"});
         commitAll(g, d, "side");
         g.git(d, {"switch", "-q", "main"});
         g.git(d, {"mv", "a.txt", "main.txt"});
         commitAll(g, d, "main");
         stops(g, d, {"merge", "side"});
     }},
    {"detached",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         setLine3(d, "main");
         commitAll(g, d, "main");
         g.git(d, {"switch", "-q", "--detach", "HEAD^"});
         setLine3(d, "edit");
     }},
    {"detached at a tag",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         // Tagged before main moves on, so v3.0.0 names "base" and not the tip of main.
         g.git(d, {"tag", "v3.0.0"});
         setLine3(d, "main");
         commitAll(g, d, "main");
         g.git(d, {"switch", "-q", "--detach", "v3.0.0"});
         setLine3(d, "edit");
     }},
    // An interactive rebase stopped at its first commit for editing, with a
    // change not staged yet.
    {"edit stop",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         setLine3(d, "main");
         commitAll(g, d, "main");
         GitSandbox::write(d, "keep.txt", "x\ny\nz\n");
         commitAll(g, d, "keep");
         g.git(d, {"-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-q", "-i", "HEAD~2"});
         setLine3(d, "edit");
     }},
    {"unborn",
     [](const GitSandbox& g, const fs::path& d) {
         if (tLinked) {
             const fs::path main = mainCheckoutOf(d);
             fs::create_directories(main);
             // A worktree is added from an existing commit, so the main checkout gets an empty one
             // first. Its branch is not called main because switch --orphan below refuses a name
             // that already exists.
             g.git(main, {"init", "-q", "-b", "start"});
             g.git(main, {"commit", "-q", "--allow-empty", "-m", "start"});
             addLinkedWorktree(g, d, nullptr);
             g.git(d, {"switch", "-q", "--orphan", "main"});
         } else {
             fs::create_directories(d);
             g.git(d, {"init", "-q", "-b", "main"});
         }
         // Leaves a.txt staged with one line and holding a second unstaged one, with new.txt
         // untracked.
         GitSandbox::write(d, "a.txt", "1\n");
         g.git(d, {"add", "a.txt"});
         GitSandbox::write(d, "a.txt", "1\n2\n");
         GitSandbox::write(d, "new.txt", "new\n");
     }},
    {"shallow",
     [](const GitSandbox& g, const fs::path& d) {
         const fs::path full = d.parent_path() / (d.filename().string() + "-full");
         makePlainBase(g, full);
         setLine3(full, "main");
         commitAll(g, full, "main");
         const fs::path clone = tLinked ? mainCheckoutOf(d) : d;
         g.git(d.parent_path(), {"clone", "-q", "--depth", "1", "file://" + full.string(), clone.string()});
         if (tLinked) addLinkedWorktree(g, d, "main");
         setLine3(d, "edit");
     }},
    {"sparse",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         GitSandbox::write(d, "in/a.txt", "in\n");
         GitSandbox::write(d, "out/b.txt", "out\n");
         commitAll(g, d, "folders");
         // Takes out/b.txt out of the working tree while it stays in the index, so its absence is
         // no deletion.
         g.git(d, {"sparse-checkout", "set", "in"});
         GitSandbox::write(d, "in/a.txt", "in\nmore\n");
     }},
    // Moved to a new commit, with changes and an untracked file inside.
    {"dirty submodule",
     [](const GitSandbox& g, const fs::path& d) {
         const fs::path lib = d.parent_path() / (d.filename().string() + "-lib");
         makePlainBase(g, lib);
         makeBase(g, d);
         // Git refuses the file transport for submodule clones by default, so it is allowed for
         // this one command.
         g.git(d, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", lib.string(), "lib"});
         commitAll(g, d, "lib");
         GitSandbox::write(d, "lib/a.txt", "moved\n");
         // Commits inside the submodule only. The outer repository still records the old commit,
         // which makes lib show as moved.
         commitAll(g, d / "lib", "moved");
         GitSandbox::write(d, "lib/keep.txt", "dirty\n");
         GitSandbox::write(d, "lib/new.txt", "untracked\n");
     }},
    // A bisect between base and keep stands on main, the commit between
    // them, with an edit made there.
    {"bisect",
     [](const GitSandbox& g, const fs::path& d) {
         makeBase(g, d);
         setLine3(d, "main");
         commitAll(g, d, "main");
         GitSandbox::write(d, "keep.txt", "x\ny\nz\n");
         commitAll(g, d, "keep");
         // The bad commit comes first, then the good one: "keep" is bad and "base" good.
         g.git(d, {"bisect", "start", "HEAD", "HEAD~2"});
         setLine3(d, "edit");
     }},
};

}  // namespace

std::span<const GitCheckoutState> gitCheckoutStates() { return kStates; }

namespace {

void makeStates(const GitSandbox& sandbox, const std::function<fs::path(std::size_t)>& dirOf, bool linked) {
    std::vector<fs::path> dirs;
    // The folders are all collected on the calling thread before a maker starts, so dirOf need not
    // be thread-safe and the vector no longer changes while threads read it.
    for (std::size_t i = 0; i < std::size(kStates); ++i) dirs.push_back(dirOf(i));
    // Declared after dirs, so it is destroyed first: the jthreads join there, and the function
    // returns only when all states are made.
    std::vector<std::jthread> makers;
    for (std::size_t i = 0; i < std::size(kStates); ++i)
        makers.emplace_back([&sandbox, &dirs, i, linked] {
            // Must be set on the maker's own thread, as the caller's copy of a thread-local is not
            // seen here.
            tLinked = linked;
            kStates[i].make(sandbox, dirs[i]);
        });
}

}  // namespace

void makeGitCheckoutStates(const GitSandbox& sandbox, const std::function<fs::path(std::size_t)>& dirOf) {
    makeStates(sandbox, dirOf, false);
}

void makeLinkedGitCheckoutStates(const GitSandbox& sandbox, const std::function<fs::path(std::size_t)>& dirOf) {
    makeStates(sandbox, dirOf, true);
}

// Only spaces change, so "rebase --apply" becomes "rebase---apply", distinct from "rebase".
std::string gitCheckoutStateFolder(const std::string& state) {
    std::string name = state;
    for (char& c : name)
        if (c == ' ') c = '-';
    return name;
}

}  // namespace tolvan::testing
