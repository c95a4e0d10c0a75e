// The Git reads of the in-process client against the same box's routes: one
// table of cases, run in process and over HTTP (as a paired device, and on
// the admin socket for what only this computer may do), must give the same
// answers and the same errors.

#include "TolvanDaemon/client/LocalClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/UnixSocketTransport.h"
#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using testing::outcome;
using testing::RunningBox;

// Insight fields depend on the moment a list was read; the worktree facts do not.
std::vector<GitWorktree> gitFacts(std::vector<GitWorktree> list) {
    // The list is a copy, so clearing these fields leaves the client's answer alone. Whatever else
    // a worktree holds is still compared.
    for (GitWorktree& w : list) {
        w.lastChange.reset();
        w.additions.reset();
        w.deletions.reset();
    }
    return list;
}

TEST(LocalClientGit, ReadsAnswerAndFailAsTheRoutesDo) {
    testing::useGitSandbox();
    RunningBox box;
    const auto repo = box.dir / "falcon";
    testing::initRepo(repo);
    testing::writeText(repo / "a.txt", "one\ntwo\n");
    testing::git(repo, {"add", "a.txt"});
    // Puts a commit on top of the one from initRepo, so that HEAD~1 exists for the case that
    // compares commits only.
    testing::git(repo, {"commit", "-q", "-m", "second"});
    // A second worktree on a branch of its own, beside the repo folder. The cases reach it as
    // falcon--side, the repo id and the worktree joined by two dashes.
    testing::git(repo, {"worktree", "add", "-q", "-b", "side", (box.dir / "side").string()});
    // Edited after the commit and not staged: the index still equals HEAD while the working tree
    // has 2 in place of two. Diffs against WORKTREE therefore have something to show.
    testing::writeText(repo / "a.txt", "one\n2\n");
    // Never added, so Git does not track it; it is there for the file diff that has no old side in
    // HEAD.
    testing::writeText(repo / "new.txt", "new\n");
    // rev-parse ends its output with a newline; the first 40 characters are the hash alone.
    const std::string head = testing::git(repo, {"rev-parse", "HEAD"}).substr(0, 40);

    LocalClient local{*box.services};
    RemoteClient device("http://127.0.0.1:" + std::to_string(box.port) + "/", box.key);
    // No device key is passed, as this client connects through the admin socket file. The
    // localhost address only completes the URL.
    RemoteClient admin("http://localhost/", std::nullopt, std::nullopt,
                       std::make_shared<UnixSocketTransport>((box.dir / "sock" / "tolvand.sock").string()));
    // Registered once through the local client; the other two see it because all three work on the
    // same box.
    local.saveRepo(GitRepo{"falcon", "Falcon", repo.string(), std::nullopt, std::nullopt});

    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
    };
    // These cases only read, so the three clients can run them one after the other and find the
    // repo as it was set up.
    const std::vector<Case> reads = {
        {"repos", [](TolvanClient& c) { return outcome([&] { return c.repos(); }); }},
        {"status", [](TolvanClient& c) { return outcome([&] { return c.status("falcon"); }); }},
        {"status of a worktree", [](TolvanClient& c) { return outcome([&] { return c.status("falcon--side"); }); }},
        {"status of nothing", [](TolvanClient& c) { return outcome([&] { return c.status("heron"); }); }},
        {"status of no worktree", [](TolvanClient& c) { return outcome([&] { return c.status("falcon--x"); }); }},
        {"worktrees", [](TolvanClient& c) { return outcome([&] { return gitFacts(c.worktrees("falcon")); }); }},
        {"refs", [](TolvanClient& c) { return outcome([&] { return c.refs("falcon"); }); }},
        {"log",
         [](TolvanClient& c) { return outcome([&] { return c.log("falcon", std::nullopt, 200, {}, {}, {}); }); }},
        {"log of the working tree",
         [](TolvanClient& c) { return outcome([&] { return c.log("falcon", "WORKTREE", 0, "a.txt", " sec ", ""); }); }},
        {"log of a bad ref",
         [](TolvanClient& c) { return outcome([&] { return c.log("falcon", "a..b", 5, {}, {}, {}); }); }},
        {"log of a bad path",
         [](TolvanClient& c) { return outcome([&] { return c.log("falcon", {}, 5, "", {}, {}); }); }},
        {"commit", [&](TolvanClient& c) { return outcome([&] { return c.commitDetail("falcon", head); }); }},
        {"commit with a bad hash",
         [](TolvanClient& c) { return outcome([&] { return c.commitDetail("falcon", "xyz"); }); }},
        {"blame", [](TolvanClient& c) { return outcome([&] { return c.blame("falcon", "HEAD", "a.txt"); }); }},
        {"blame of the index",
         [](TolvanClient& c) { return outcome([&] { return c.blame("falcon", "INDEX", "a.txt"); }); }},
        {"blame of a missing file",
         [](TolvanClient& c) { return outcome([&] { return c.blame("falcon", "HEAD", "x"); }); }},
        {"diff", [](TolvanClient& c) { return outcome([&] { return c.diff("falcon", "HEAD", "WORKTREE", true); }); }},
        {"diff without a side",
         [](TolvanClient& c) { return outcome([&] { return c.diff("falcon", "HEAD", {}, true); }); }},
        {"diff from the index",
         [](TolvanClient& c) { return outcome([&] { return c.diff("falcon", "INDEX", "HEAD", true); }); }},
        {"commits only",
         [](TolvanClient& c) {
             return outcome([&] { return c.diffFiles("falcon", "HEAD~1", "HEAD", false, GitDiffPart::Commits); });
         }},
        {"file diff",
         [](TolvanClient& c) {
             return outcome([&] { return c.fileDiff("falcon", "HEAD", "WORKTREE", true, "a.txt", {}); });
         }},
        {"untracked file diff",
         [](TolvanClient& c) {
             // Goes through the same call as the tracked file, but HEAD has no version of new.txt
             // to compare with.
             return outcome([&] { return c.fileDiff("falcon", "HEAD", "WORKTREE", true, "new.txt", {}); });
         }},
        {"file at a ref",
         [](TolvanClient& c) { return outcome([&] { return c.fileAtRef("falcon", "HEAD", "a.txt"); }); }},
        {"file on disk",
         [](TolvanClient& c) { return outcome([&] { return c.fileAtRef("falcon", "WORKTREE", "a.txt"); }); }},
        {"file outside",
         [](TolvanClient& c) { return outcome([&] { return c.fileAtRef("falcon", "WORKTREE", "/etc/x"); }); }},
        {"drivers", [](TolvanClient& c) { return outcome([&] { return c.drivers("falcon"); }); }},
        {"first change cursor",
         [](TolvanClient& c) {
             // With no cursor and a wait of zero the call has nothing to wait for. Only the repos
             // part of the answer is compared.
             return outcome([&] { return c.gitChanges({"falcon"}, std::nullopt, std::chrono::milliseconds(0)).repos; });
         }},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.name);
        // The cache is shared by the whole process, so entries from the case before are dropped
        // first; otherwise the in-process answer could come from there and not from Git.
        GitStatusCache::shared().invalidateAll();
        const std::string inProcess = c.call(local);
        EXPECT_EQ(c.call(device), inProcess);
        EXPECT_EQ(c.call(admin), inProcess);
    }

    // What only this computer may do: the same through the admin socket.
    const std::vector<Case> changes = {
        {"register a subfolder",
         [&](TolvanClient& c) {
             // The path goes into .git and back out, so it is the repo folder in another spelling,
             // registered again under the id it already has.
             return outcome([&] { return c.saveRepo(GitRepo{"falcon", "", (repo / ".git" / "..").string(), {}, {}}); });
         }},
        {"register a bad id",
         [&](TolvanClient& c) {
             // Differs from the registered id only by its capital F.
             return outcome([&] { return c.saveRepo(GitRepo{"Falcon", "", repo.string(), {}, {}}); });
         }},
        {"trust a repo without drivers",
         [](TolvanClient& c) { return outcome([&] { return c.setTrust("falcon", true, ""); }); }},
        {"withdraw trust", [](TolvanClient& c) { return outcome([&] { return c.setTrust("falcon", false, {}); }); }},
        {"remove an unknown repo", [](TolvanClient& c) { return outcome([&] { c.deleteRepo("heron"); }); }},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.name);
        // The second call meets the state the first one left, so these changes have to give the
        // same answer when repeated, as withdrawing trust twice does. The paired device is left
        // out because such changes are refused to it.
        EXPECT_EQ(c.call(admin), c.call(local));
    }
    // Even a paired device with a valid key is refused, and with this exact text. The repo must
    // survive the attempt, since the next line still expects to remove it.
    EXPECT_EQ(outcome([&] { device.deleteRepo("falcon"); }),
              "error invalid: repos can only be removed from this machine");
    EXPECT_EQ(outcome([&] { local.deleteRepo("falcon"); }), "done");
    // Asked through the admin socket, so the removal made in process has to be visible to the
    // routes as well.
    EXPECT_EQ(outcome([&] { return admin.repos(); }), "[]");
}

}  // namespace
}  // namespace tolvan
