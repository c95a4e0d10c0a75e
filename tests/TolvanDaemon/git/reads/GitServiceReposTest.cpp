/*
 * Runs the registration side of GitServices against real git repositories in a temporary
 * directory: saving a repo, listing, removing, and what happens to its trust fields. The fixture
 * makes one repository per test, and the tests pass folders to reads().saveRepo, then check either
 * the returned row or the text of the DaemonError. Rows are also read and written through
 * checkouts().store(), so the tests rely on reads() and checkouts() working on one shared store.
 * Paths are mostly compared after realpath, because a saved path may be spelled differently from
 * the one requested.
 */
#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TolvanCore/text/Slug.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Gives a success and a failure the same shape, so one EXPECT_EQ covers both: a throw becomes
// "<code> <message>", a normal return "(none)". Only DaemonError is caught; another exception type
// leaves the helper and fails the test.
std::string failureText(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "(none)";
}

// Resolves symlinks and ".." so that two spellings of one folder compare equal. realpath fails for
// a path that does not exist, and then the path comes back as it was given.
std::string realOf(const std::filesystem::path& p) {
    char buffer[PATH_MAX];
    return ::realpath(p.c_str(), buffer) ? std::string(buffer) : p.string();
}

class GitServiceRepos : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        std::filesystem::create_directories(repo_ / "src" / "deep");
    }
    // Each request claims trust for itself, with true and "forged". A test that finds these fields
    // empty afterwards therefore shows that saveRepo ignored them, not merely that nobody sent
    // them.
    GitRepo request(const std::string& id, const std::filesystem::path& path, const std::string& name = "") {
        return GitRepo{id, name, path.string(), true, "forged"};
    }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    // Must stay below dir_ and clock_: members are initialised in declaration order, and this one
    // uses both.
    GitServices git_{dir_ / "data", clock_};
    std::filesystem::path repo_;
};

TEST_F(GitServiceRepos, IdsMustBeSlugs) {
    // The accepted ids all register the same folder, so one main working tree may stand under
    // several ids. A slug may hold non-ASCII letters, but no capitals, no slash, no hyphen at
    // either end and no double hyphen, which worktree ids use as their separator.
    const struct {
        std::string id;
        bool ok;
    } cases[] = {
        {"falcon", true}, {"falcon-2", true}, {"fönster", true}, {"", false},     {"Falcon", false},
        {"a b", false},   {"-a", false},      {"a-", false},     {"a--b", false}, {"a/b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(failureText([&] { git_.reads().saveRepo(request(c.id, repo_)); }),
                  c.ok ? "(none)" : "invalid repo id must be a slug like falcon");
    }
}

TEST_F(GitServiceRepos, TheFolderRegisteredIsTheTopOfItsWorkingTree) {
    const std::filesystem::path linked = dir_ / "linked";
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", linked.string()});
    testing::writeText(dir_ / "plain", "x");
    const std::string home = testing::sandboxHome().string();
    std::filesystem::create_directories(testing::sandboxHome() / "projects");
    testing::initRepo(testing::sandboxHome() / "projects" / "kite");
    testing::git(dir_.path(), {"clone", "-q", "--bare", repo_.string(), (dir_ / "bare.git").string()});
    // `failure` holds only the start of the expected text, because git's own message for a folder
    // outside a repository goes on after these words. An empty `failure` means the save must
    // succeed.
    const struct {
        std::string name;
        std::string path;
        std::string stored;  // "" when refused
        std::string failure;
    } cases[] = {
        {"top", repo_.string(), repo_.string(), ""},
        {"subfolder", (repo_ / "src" / "deep").string(), repo_.string(), ""},
        {"linked worktree of an unregistered repo", linked.string(), repo_.string(), ""},
        {"home", "~/projects/kite", home + "/projects/kite", ""},
        {"missing", (dir_ / "nope").string(), "", "invalid " + (dir_ / "nope").string() + " is not a directory"},
        {"a file", (dir_ / "plain").string(), "", "invalid " + (dir_ / "plain").string() + " is not a directory"},
        {"outside git", dir_.path().string(), "", "invalid fatal: not a git repository"},
        {"a bare repository", (dir_ / "bare.git").string(), "",
         "invalid " + (dir_ / "bare.git").string() + " is a bare repository: only work trees can be registered"},
        {"inside a bare repository", (dir_ / "bare.git" / "refs").string(), "",
         "invalid " + (dir_ / "bare.git" / "refs").string() +
             " is a bare repository: only work trees can be registered"},
        {"a git folder", (repo_ / ".git").string(), "",
         "invalid " + (repo_ / ".git").string() +
             " is inside a repository's git folder: only work trees can be registered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // All cases save under the id "falcon", so a successful one replaces the row left by
            // the case before it.
            const GitRepo stored = git_.reads().saveRepo(request("falcon", c.path));
            EXPECT_TRUE(c.failure.empty());
            EXPECT_EQ(realOf(stored.path), realOf(c.stored));
            EXPECT_EQ(git_.checkouts().store().repo("falcon"), stored);
            EXPECT_FALSE(stored.trustLocalDrivers.has_value());  // never taken from the request
        } catch (const DaemonError& e) {
            const std::string got = e.apiError().code + " " + e.message();
            // An empty expected text would match any message in the prefix comparison below, so an
            // unexpected throw has to be caught here.
            EXPECT_FALSE(c.failure.empty()) << got;
            // Compares only as many characters as the case gives: for "invalid fatal: not a git
            // repository" that is the first 35.
            EXPECT_EQ(got.substr(0, c.failure.size()), c.failure);
        }
    }
}

TEST_F(GitServiceRepos, ALinkedWorktreeOfARegisteredRepoShowsUnderIt) {
    const std::filesystem::path linked = dir_ / "linked";
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", linked.string()});
    // The main working tree has to be registered first; the refusal of "heron" below depends on
    // finding it under another id.
    git_.reads().saveRepo(request("falcon", repo_));
    EXPECT_EQ(failureText([&] { git_.reads().saveRepo(request("heron", linked)); }),
              "invalid " + realOf(linked) + " is a worktree of " + realOf(repo_) +
                  ", which is registered as falcon: it shows under that repo");
    // The refused save must not leave a row behind.
    EXPECT_EQ(failureText([&] { git_.checkouts().store().repo("heron"); }), "not_found no repo heron");
    // Under the repository's own id it registers the main working tree again.
    EXPECT_EQ(realOf(git_.reads().saveRepo(request("falcon", linked)).path), realOf(repo_));
}

TEST_F(GitServiceRepos, ABareMainFallsBackToTheFolderItself) {
    const std::filesystem::path bare = dir_ / "bare.git";
    testing::git(dir_.path(), {"clone", "-q", "--bare", repo_.string(), bare.string()});
    const std::filesystem::path wt = dir_ / "wt";
    testing::git(bare, {"worktree", "add", "-q", wt.string(), "main"});
    // The first worktree git knows here is the bare repository, which has no files to show. The
    // linked folder is then registered itself, instead of being replaced by the main one as in the
    // tests above.
    EXPECT_EQ(realOf(git_.reads().saveRepo(request("kite", wt)).path), realOf(wt));
}

TEST_F(GitServiceRepos, NamesDefaultToTheFolderAndListInNaturalOrder) {
    // The default name comes from the folder finally registered, not the one requested: "src"
    // resolves up to "falcon".
    EXPECT_EQ(git_.reads().saveRepo(request("falcon", repo_ / "src")).name, "falcon");
    for (const std::string name : {"a10", "a9", "B"}) {
        testing::initRepo(dir_ / name);
        // The id goes through slugify because a name like "B" has a capital and would be refused
        // as an id.
        git_.reads().saveRepo(request("r-" + slugify(name), dir_ / name, name));
    }
    std::vector<std::string> names;
    for (const GitRepo& r : git_.reads().repos()) names.push_back(r.name);
    // Digits compare as numbers, so a9 comes before a10, and case is ignored, so B falls between
    // a10 and falcon. Plain byte order would give B, a10, a9, falcon.
    EXPECT_EQ(names, (std::vector<std::string>{"a9", "a10", "B", "falcon"}));
}

TEST_F(GitServiceRepos, TrustStaysOnlyWhileTheFolderStaysTheSame) {
    git_.reads().saveRepo(request("falcon", repo_));
    // Trust is written straight into the store, since saveRepo does not accept it from a request.
    GitRepo trusted = git_.checkouts().store().repo("falcon");
    trusted.trustLocalDrivers = true;
    trusted.trustedDrivers = "abc";
    git_.checkouts().store().save(trusted);
    std::filesystem::create_symlink(repo_, dir_ / "alias");

    EXPECT_EQ(git_.reads().saveRepo(request("falcon", dir_ / "alias")).trustedDrivers,
              "abc");  // same place, other spelling
    // A subfolder resolves to the same top folder, so this is not a move and the trust is kept.
    EXPECT_EQ(git_.reads().saveRepo(request("falcon", repo_ / "src")).trustedDrivers, "abc");
    testing::initRepo(dir_ / "elsewhere");
    const GitRepo moved = git_.reads().saveRepo(request("falcon", dir_ / "elsewhere"));
    EXPECT_FALSE(moved.trustLocalDrivers.has_value());
    EXPECT_FALSE(moved.trustedDrivers.has_value());
    // Going back to the first folder does not bring the trust back: the move to "elsewhere" erased
    // it from the row.
    EXPECT_FALSE(git_.reads().saveRepo(request("falcon", repo_)).trustedDrivers.has_value());
}

TEST_F(GitServiceRepos, RemovingForgetsTheRepoAndItsTrust) {
    git_.reads().saveRepo(request("falcon", repo_));
    git_.reads().removeRepo("falcon");
    EXPECT_TRUE(git_.reads().repos().empty());
    // Removing an id that is no longer there is an error, not a silent success.
    EXPECT_EQ(failureText([&] { git_.reads().removeRepo("falcon"); }), "not_found no repo falcon");
    EXPECT_EQ(failureText([&] { git_.checkouts().checkout("falcon"); }), "not_found no repo falcon");
}

}  // namespace
}  // namespace tolvan
