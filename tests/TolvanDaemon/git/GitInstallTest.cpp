/*
 * Checks how the box finds its git executable and judges the version it reports. The parsing and
 * locating cases pass in the text, the environment and the list of usual places, so they depend on
 * small shell scripts and not on the git of the machine. A located install is then turned into the
 * GitEnvironment the box reports, with its version text and problem line. The last two tests use
 * GitInstall::current() instead, whose answer is kept between calls, so they put a sandbox or a
 * FakeGit in place before asking.
 */
#include "TolvanDaemon/git/GitInstall.h"

#include <sys/stat.h>

#include <future>

#include <gtest/gtest.h>

#include "TolvanCore/git/GitEnvironment.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// A version starts at digits, a dot and more digits; a third number is optional and reads as 0. In
// "a1b.2 3.4.5" the 1 is followed by a letter and the .2 has no number before it, so the scan goes
// on to 3.4.5. In "v10.2a 3.4.5" the 10.2 already counts, and the letter ends it there. A number
// without a dot, as in "12 34", is no version.
TEST(GitVersion, ReadsTheFirstDottedNumber) {
    const struct Case {
        const char* text;
        std::optional<GitVersion> expected;
    } cases[] = {
        {"git version 2.39.5", GitVersion{2, 39, 5}},
        {"git version 2.45", GitVersion{2, 45, 0}},
        {"git version 2.39.5.windows.1", GitVersion{2, 39, 5}},
        {"git version 2.30.9 (Apple Git-130)", GitVersion{2, 30, 9}},
        {"v10.2a 3.4.5", GitVersion{10, 2, 0}},
        {"a1b.2 3.4.5", GitVersion{3, 4, 5}},
        {"1.", std::nullopt},
        {"git version two", std::nullopt},
        {"12 34", std::nullopt},
        {"", std::nullopt},
        // A piece too large for 64 bits is dropped, and the rest shift up.
        {"99999999999999999999.2.3", GitVersion{2, 3, 0}},
        {"99999999999999999999.2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both sides are optionals, so text without a version must give nullopt and not a version
        // 0.0.0.
        EXPECT_EQ(GitVersion::parse(c.text), c.expected);
    }
}

TEST(GitVersion, NamesTheProblemOfAnOldOrMissingVersion) {
    const struct Case {
        std::optional<GitVersion> found;
        std::optional<std::string> problem;
    } cases[] = {
        {GitVersion{2, 31, 0}, std::nullopt},
        {GitVersion{3, 0, 0}, std::nullopt},
        {GitVersion{2, 30, 9}, "tolvanbox needs git 2.31 or newer, found 2.30.9"},
        {GitVersion{1, 99, 0}, "tolvanbox needs git 2.31 or newer, found 1.99.0"},
        {std::nullopt, "tolvanbox needs git 2.31 or newer, found none (`git --version` failed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found ? c.found->text() : "none");
        EXPECT_EQ(GitVersion::problem(c.found), c.problem);
    }
}

class GitInstallLocate : public ::testing::Test {
protected:
    std::string script(const std::string& name, const std::string& body, mode_t mode = 0755) {
        const auto path = dir_ / name;
        testing::writeText(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), mode);
        return path.string();
    }
    testing::TempDir dir_;
};

// The two runnable scripts print different versions, 2.40.1 and 2.39.0, so the text shows which
// one was really started and not just which path was reported.
TEST_F(GitInstallLocate, TakesAnUsableTolvanGitElseTheUsualPlaces) {
    const std::string good = script("good-git", "echo 'git version 2.40.1'\n");
    const std::string usual = script("usual-git", "echo 'git version 2.39.0'\n");
    const std::string notExecutable = script("plain-file", "echo 'git version 9.9.9'\n", 0644);
    const std::string missing = (dir_ / "no-such-git").string();
    // This path leads through a regular file, for which the system reports "not a directory" and
    // not "no such file". The message is expected to say "does not exist" all the same.
    const std::string below = usual + "/git";
    // A folder normally carries execute permission, so a check of that bit alone would accept it
    // as a program.
    const std::string folder = dir_.path().string();
    const struct Case {
        const char* name;
        Spawn::Environment env;
        std::optional<std::string> path;
        std::string text;
        std::optional<std::string> passedOver;  // the line the box says at start
    } cases[] = {
        {"absolute and executable", {{"TOLVAN_GIT", good}}, good, "git version 2.40.1", std::nullopt},
        {"relative",
         {{"TOLVAN_GIT", "good-git"}},
         usual,
         "git version 2.39.0",
         "TOLVAN_GIT is good-git, which is not an absolute path, so the box runs " + usual},
        {"missing",
         {{"TOLVAN_GIT", missing}},
         usual,
         "git version 2.39.0",
         "TOLVAN_GIT is " + missing + ", which does not exist, so the box runs " + usual},
        {"below a file",
         {{"TOLVAN_GIT", below}},
         usual,
         "git version 2.39.0",
         "TOLVAN_GIT is " + below + ", which does not exist, so the box runs " + usual},
        {"not executable",
         {{"TOLVAN_GIT", notExecutable}},
         usual,
         "git version 2.39.0",
         "TOLVAN_GIT is " + notExecutable + ", which may not be run, so the box runs " + usual},
        {"a folder",
         {{"TOLVAN_GIT", folder}},
         usual,
         "git version 2.39.0",
         "TOLVAN_GIT is " + folder + ", which is not a file, so the box runs " + usual},
        {"empty", {{"TOLVAN_GIT", ""}}, usual, "git version 2.39.0", std::nullopt},
        {"unset", {}, usual, "git version 2.39.0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first usual place does not exist, so each case that falls back also shows that the
        // search goes on to the next entry.
        const GitInstall install = GitInstall::locate(c.env, {"/nonexistent/git", usual});
        EXPECT_EQ(install.path, c.path);
        EXPECT_EQ(install.text, c.text);
        // An empty TOLVAN_GIT counts as unset: nothing was passed over, so there is no line to
        // say.
        EXPECT_EQ(install.passedOverLine(), c.passedOver);
    }
    // With no usual place left the sentence ends differently, since there is no path to name as
    // the one the box runs.
    EXPECT_EQ(GitInstall::locate({{"TOLVAN_GIT", missing}}, {"/nonexistent/git"}).passedOverLine(),
              "TOLVAN_GIT is " + missing + ", which does not exist, and the box found no other git");
}

TEST_F(GitInstallLocate, AMachineWithoutGitIsMissing) {
    const GitInstall install = GitInstall::locate({}, {"/nonexistent/git"});
    // Finding nothing equals a default-made install, so callers can tell it by the absent path.
    EXPECT_EQ(install, GitInstall{});
    const GitEnvironment env = install.environment();
    EXPECT_EQ(env.version, "");
    EXPECT_FALSE(env.supported);
    // A missing git gets the advice to install one, not the sentence about versions that a failing
    // `git --version` gets.
    EXPECT_EQ(env.missing, true);
    EXPECT_EQ(env.quietFetch, true);
    EXPECT_EQ(env.problem,
              "Git is not installed on this computer. Install git with your package manager (for example apt install "
              "git), then Check Again.");
}

// The path depends on the file being runnable, the text on how `git --version` ends. Output before
// exit 1 is thrown away, as is a run ended by a signal. Output of a successful run is kept with
// the blanks around it trimmed, even when no version can be read from it, as with "no digits
// here".
TEST_F(GitInstallLocate, AFailingVersionRunKeepsThePathOnly) {
    const struct Case {
        const char* body;
        std::string text;
        std::optional<std::string> problem;
    } cases[] = {
        {"echo 'git version 2.39.5'; exit 1\n", "",
         "tolvanbox needs git 2.31 or newer, found none (`git --version` failed)"},
        {"kill -TERM $$\n", "", "tolvanbox needs git 2.31 or newer, found none (`git --version` failed)"},
        {"printf '  git version 2.30.9\\n\\n'\n", "git version 2.30.9",
         "tolvanbox needs git 2.31 or newer, found 2.30.9"},
        {"echo 'git version 2.31.0'\n", "git version 2.31.0", std::nullopt},
        {"echo 'no digits here'\n", "no digits here",
         "tolvanbox needs git 2.31 or newer, found none (`git --version` failed)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string path = script("git-" + std::to_string(n++), c.body);
        // The list of usual places is empty, so a path in the result can come from TOLVAN_GIT
        // alone.
        const GitInstall install = GitInstall::locate({{"TOLVAN_GIT", path}}, {});
        EXPECT_EQ(install.path, path);
        EXPECT_EQ(install.text, c.text);
        const GitEnvironment env = install.environment();
        // The reported version is the whole trimmed line, "git version 2.30.9", and not just the
        // number.
        EXPECT_EQ(env.version, c.text);
        EXPECT_EQ(env.problem, c.problem);
        EXPECT_EQ(env.supported, !c.problem);
        // A git that runs badly is still there, so it is not reported as missing.
        EXPECT_EQ(env.missing, false);
    }
}

TEST(GitInstall, ConcurrentFirstCallersAnswerTheSameInstall) {
    testing::useGitSandbox();
    // The async policy gives each call a thread of its own. With the default policy the call could
    // be put off until get(), and the two would never overlap.
    auto a = std::async(std::launch::async, [] { return GitInstall::current(); });
    auto b = std::async(std::launch::async, [] { return GitInstall::current(); });
    // A future gives its value once, so the first answer is kept for the comparisons below.
    const GitInstall first = a.get();
    EXPECT_EQ(first, b.get());
    EXPECT_EQ(first, GitInstall::current());
    ASSERT_TRUE(first.path);
    ASSERT_TRUE(first.version);
}

TEST(GitInstall, RecheckReplacesTheKeptInstall) {
    testing::TempDir dir;
    const auto fake = dir / "git";
    testing::writeScript(fake, "echo 'git version 2.26.1'\n");
    {
        // The fake is in force for this block. Version 2.26.1 is older than the box accepts, yet
        // it is kept and reported like any other.
        testing::FakeGit use(fake);
        EXPECT_EQ(GitInstall::current().path, fake.string());
        EXPECT_EQ(GitInstall::current().version, (GitVersion{2, 26, 1}));
    }
    // Leaving the block ends the fake, and the install kept while it ran must not outlive it.
    EXPECT_NE(GitInstall::current().path, fake.string());
}

}  // namespace
}  // namespace tolvan
