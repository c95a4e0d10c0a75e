/*
 * Runs git actions against a real repository, falcon, inside a running box and checks what callers
 * are told. The first part makes the same call through an in-process client and through one on the
 * admin socket. Both act on the same services, so the fixture puts the repository back before each
 * call, and the two outcomes are compared with each other, not with fixed texts. The gate tests
 * post through the device door to a project with chosen sharing switches, and most of them also
 * read the log of remote writes. The last test removes a worktree through both clients and checks
 * that file search stops answering for it.
 */
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/workspace/ProjectStore.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::HttpAnswer;
using testing::outcome;
using testing::RunningBox;

// The box is a plain member, so it is already running when SetUp makes the repository inside its
// folder. Tests that share the repository between two clients have to undo the first client's
// changes themselves, with reset() or by hand.
class GitActionRoutes : public ::testing::Test {
protected:
    // The sandbox comes before the first git command, so that initRepo and what follows run under
    // its settings.
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = box_.dir / "falcon";
        testing::initRepo(repo_);
        first_ = testing::git(repo_, {"rev-parse", "HEAD"});
        // rev-parse ends its output with a newline, which has to go before the hash can be passed
        // back to git as an argument.
        first_.pop_back();
        // Calls name the repository by the id falcon, and this entry ties that id to the folder.
        box_.services->git->checkouts().store().save(
            GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    // The same state before every call, so both clients meet the same repository.
    void reset() {
        // Takes the current branch back to the first commit, which drops a case's commits, staged
        // changes and edits to tracked files. It does not change which branch is checked out, so a
        // case must stay on the branch it started on.
        testing::git(repo_, {"reset", "-q", "--hard", first_});
        // A hard reset leaves untracked files alone; -d adds untracked folders and -x adds ignored
        // files.
        testing::git(repo_, {"clean", "-q", "-f", "-d", "-x"});
        // Stashes live in a ref of their own that neither command above touches. Without this, the
        // second run of the "stashes" case would list two entries where the first listed one.
        testing::git(repo_, {"stash", "clear"});
        for (const char* branch : {"topic", "feature"}) {
            try {
                // Git fails when the branch does not exist, which is the usual outcome here, so
                // the exception is swallowed and the loop goes on to the next name.
                testing::git(repo_, {"branch", "-q", "-D", branch});
            } catch (const std::exception&) {
                // not made by this case
            }
        }
        // The commands above, and the prepare steps that follow, change the repository without
        // going through the daemon. The cache is shared by the whole process, so a status kept
        // from the previous call could otherwise answer the next one.
        GitStatusCache::shared().invalidateAll();
    }

    RunningBox box_;
    fs::path repo_;
    // Hash of the repository's first commit, without a newline; the point reset() returns to.
    std::string first_;
};

// Holds the two ways in to the same result, refusals included: outcome() turns what a call returns
// or throws into text, and the texts must be equal. A new case needs no expected text, but
// anything that differs from run to run must be blanked in its call.
TEST_F(GitActionRoutes, AnswerInProcessAsOverTheAdminSocket) {
    LocalClient local{*box_.services};
    const std::unique_ptr<RemoteClient> admin = socketClient((box_.dir / "sock" / "tolvand.sock").string());

    // prepare runs twice, once before each client's call and right after a reset, so it must give
    // the same state both times. call takes the base class, so one function serves both clients.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<std::string(TolvanClient&)> call;
    };
    const auto none = [] {};
    const std::vector<Case> cases = {
        {"fetch without remotes", none,
         [](TolvanClient& c) { return outcome([&] { return c.fetch("falcon", std::nullopt); }); }},
        {"background fetch", none, [](TolvanClient& c) { return outcome([&] { return c.fetch("falcon", true); }); }},
        {"fetch an unknown repo", none, [](TolvanClient& c) { return outcome([&] { return c.fetch("heron"); }); }},
        {"pull without upstream", none,
         [](TolvanClient& c) { return outcome([&] { return c.pull("falcon", GitPullMode::FfOnly); }); }},
        {"update a branch without upstream", none,
         [](TolvanClient& c) { return outcome([&] { return c.updateBranch("falcon", "main"); }); }},
        {"push without remotes", none,
         [](TolvanClient& c) { return outcome([&] { return c.push("falcon", false); }); }},
        {"switch to a refused ref", none,
         [](TolvanClient& c) {
             // A ref that starts with a dash would read as an option on git's command line.
             return outcome([&] { return c.switchBranch("falcon", "-x", GitDirtySwitch::Refuse, {}, {}); });
         }},
        {"switch with a dirty checkout", [&] { testing::writeText(repo_ / "README", "changed\n"); },
         [](TolvanClient& c) {
             return outcome([&] { return c.switchBranch("falcon", "main", GitDirtySwitch::Refuse, {}, {}); });
         }},
        {"new branch", none,
         [](TolvanClient& c) {
             return outcome([&] {
                 // The new branch is not checked out. Git refuses to delete the branch a checkout
                 // is on, and reset() must delete topic before the second client can create it
                 // again.
                 return c.createBranch("falcon", GitNewBranchRequest{"topic", std::nullopt, false});
             });
         }},
        {"new worktree from a refused start", none,
         [](TolvanClient& c) {
             // Two dots write a range in git and cannot be part of a ref name. As the start is
             // refused, no worktree is left over, which matters because reset() removes none.
             return outcome([&] { return c.addWorktree("falcon", GitNewWorktreeRequest{"feature", true, "a..b"}); });
         }},
        {"stashes",
         [&] {
             testing::writeText(repo_ / "README", "changed\n");
             // Without -u a stash takes tracked files only, so the change has to be in a file the
             // repository already tracks.
             testing::git(repo_, {"stash", "push", "-q", "-m", "wip"});
         },
         [](TolvanClient& c) {
             return outcome([&] {
                 std::vector<GitStash> list = c.stashes("falcon");
                 // The stash is made afresh for each client. Its commit records the time, so date
                 // and hash can differ although both clients answer alike.
                 for (GitStash& s : list) s.date.clear(), s.hash.reset();  // differ between the two runs
                 return list;
             });
         }},
        {"remotes of a checkout that never fetched", [&] { fs::remove(repo_ / ".git" / "FETCH_HEAD"); },
         [](TolvanClient& c) { return outcome([&] { return c.remotes("falcon"); }); }},
        {"pop with no stash", none, [](TolvanClient& c) { return outcome([&] { return c.popStash("falcon", 0); }); }},
        {"apply without a hash", none,
         [](TolvanClient& c) {
             return outcome([&] { return c.stashAction("falcon", 0, GitStashAction::Apply, std::nullopt); });
         }},
        {"new stash of two lines", none,
         [](TolvanClient& c) { return outcome([&] { return c.createStash("falcon", "a\nb", false); }); }},
        {"stage nothing", none,
         [](TolvanClient& c) {
             return outcome([&] { return c.stage("falcon", GitStageRequest{GitStageCommand::Stage, {}, {}}); });
         }},
        {"stage a file", [&] { testing::writeText(repo_ / "new.txt", "x\n"); },
         [](TolvanClient& c) {
             return outcome([&] {
                 return c.stage("falcon", GitStageRequest{GitStageCommand::Stage, {"new.txt"}, {}});
             });
         }},
        {"commit a blank message", none,
         [](TolvanClient& c) { return outcome([&] { return c.commit("falcon", " \n", false, false); }); }},
        {"last message", none, [](TolvanClient& c) { return outcome([&] { return c.lastMessage("falcon"); }); }},
        {"conflict sides of a clean path", none,
         [](TolvanClient& c) { return outcome([&] { return c.conflict("falcon", "README"); }); }},
        {"resolve outside the checkout", none,
         [](TolvanClient& c) { return outcome([&] { return c.resolveConflict("falcon", "../x", std::nullopt); }); }},
        {"continue with nothing in progress", none,
         [](TolvanClient& c) { return outcome([&] { return c.operation("falcon", GitOperationAction::Continue); }); }},
        {"pick no hash", none,
         [](TolvanClient& c) { return outcome([&] { return c.applyCommit("falcon", GitPick::Revert, "zz"); }); }},
        {"remove the main checkout", none,
         [](TolvanClient& c) { return outcome([&] { c.removeWorktree("falcon", false); }); }},
        {"delete an unknown branch", none,
         [](TolvanClient& c) { return outcome([&] { return c.deleteBranch("falcon", "nothing", false); }); }},
        {"ignored files of the main checkout", none,
         [](TolvanClient& c) { return outcome([&] { return c.ignoredFiles("falcon"); }); }},
        {"copy nothing", none, [](TolvanClient& c) { return outcome([&] { return c.copyIgnored("falcon", {}); }); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        reset();
        test.prepare();
        // Kept as text, because the repository is reset before the second client makes the same
        // call.
        const std::string inProcess = test.call(local);
        reset();
        test.prepare();
        EXPECT_EQ(inProcess, test.call(*admin));
    }
}

// A box whose one project holds the repository "falcon" (made in its data
// folder) with Git writes from other devices on, and file edits as asked.
std::unique_ptr<RunningBox> sharedBox(bool gitWrites, bool fileEdits) {
    // As in the fixture, the sandbox is set up before any git command. The switches are written
    // into the box's project list once, at construction, so a test that wants other switches makes
    // another box.
    testing::useGitSandbox();
    auto box = std::make_unique<RunningBox>(RunningBox::Registration{}, [&](const fs::path& dir) {
        const std::vector<Project> projects = {Project::make("p", "P", {"falcon"}, {}, {}, gitWrites, fileEdits)};
        writeFileAtomically(dir / "projects.json", encodeJson(projects, true));
    });
    // The project names the repository by id alone, so the folder can be made and registered after
    // the box is up.
    const fs::path repo = box->dir / "falcon";
    testing::initRepo(repo);
    box->services->git->checkouts().store().save(
        GitRepo{"falcon", "Falcon", repo.string(), std::nullopt, std::nullopt});
    return box;
}

// Joins status and body into one string, such as "403 {...}", so that a test can check both in a
// single comparison. The path is the part after the repository's id.
std::string devicePost(RunningBox& box, const std::string& path, const std::string& body) {
    const HttpAnswer answer = box.request(RunningBox::Door::Device, "POST", "/v1/repos/falcon/" + path, body);
    return std::to_string(answer.status) + " " + answer.body;
}

TEST(GitActionGate, RefusesDevicesWhoseProjectKeepsGitWritesOff) {
    const auto box = sharedBox(false, false);
    EXPECT_EQ(devicePost(*box, "pull", R"({"mode":"ffOnly"})"),
              "403 {\"error\":{\"code\":\"forbidden\",\"message\":\"git writes from other devices are off for "
              "falcon: on the computer, Settings → Projects → Git Writes\"}}");
    // A refused request is logged too, so the computer's owner can see the attempt.
    const auto log = box->services->remoteWrites->entries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].action, "pull");
    EXPECT_EQ(log[0].outcome, RemoteGitWrite::Outcome::Refused);
}

// Git writes are on here, so the refusals come from the action itself and not from the project's
// switch. What is asked for counts, not just the path: "stage" with the command discard is
// refused, while the same path with the command stage goes through and shows that the door is
// open.
TEST(GitActionGate, KeepsWhatCanLoseWorkOnThisComputer) {
    const auto box = sharedBox(true, false);
    const struct {
        const char* path;
        const char* body;
        const char* refusal;  // the start of the 403 text; "" when the action goes on
        const char* logged;   // the action the log records
    } cases[] = {
        {"worktrees", R"({"branch":"x","newBranch":true})", "new worktree runs only on the computer", "new worktree"},
        {"resolve", R"({"path":"README"})", "resolve runs only on the computer", "resolve"},
        {"operation", R"({"action":"continue"})", "continue / abort runs only on the computer", "continue / abort"},
        {"branches/delete", R"({"name":"x","force":false})", "delete branch runs only on the computer",
         "delete branch"},
        {"remove", R"({"force":false})", "remove worktree runs only on the computer", "remove worktree"},
        {"push", R"({"force":true})", "force push runs only on the computer", "force push"},
        {"switch", R"({"branch":"main","dirty":"refuse","leaveCommits":true})",
         "switch leaving commits on no branch runs only on the computer", "switch leaving commits on no branch"},
        {"stashes/0/drop", "", "drop stash runs only on the computer", "drop stash"},
        {"stage", R"({"command":"discard","paths":["README"]})", "discard runs only on the computer", "discard"},
        {"stage", R"({"command":"stage","paths":["README"]})", "", "stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string answer = devicePost(*box, c.path, c.body);
        // Looks at the first character: an empty text holds just its terminating zero, which
        // counts as false. The search with rfind from position 0 can match nowhere but at the
        // start, so it is a prefix test and the message may go on after the given words.
        if (*c.refusal) {
            EXPECT_EQ(answer.rfind(std::string("403 {\"error\":{\"code\":\"forbidden\",\"message\":\"") + c.refusal, 0),
                      0u)
                << answer;
        } else {
            EXPECT_EQ(answer.rfind("200 ", 0), 0u) << answer;
        }
    }
    // Read before the copy-ignored request further down, so the count covers the table's requests
    // alone.
    const auto log = box->services->remoteWrites->entries();
    // One entry for each request, refused or done. It is an ASSERT because the loop below uses the
    // log's size to index the table.
    ASSERT_EQ(log.size(), std::size(cases));
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        // With ten entries, i = 0 reads log[9], the first request sent, and i = 9 reads log[0],
        // the last.
        const RemoteGitWrite& record = log[log.size() - 1 - i];  // newest first
        EXPECT_EQ(record.action, cases[i].logged);
        EXPECT_EQ(record.outcome, *cases[i].refusal ? RemoteGitWrite::Outcome::Refused : RemoteGitWrite::Outcome::Done);
    }

    // Ignored files hold the main worktree's secrets: this computer only.
    EXPECT_EQ(devicePost(*box, "copy-ignored", R"({"paths":[".env"]})"),
              "400 {\"error\":{\"code\":\"invalid\",\"message\":\"ignored files are copied only from this machine\"}}");
}

// Git writes are on in both rows, and the file edits switch alone decides which note ends the
// message. The same commit through the admin door carries no such note, whatever the switch says.
TEST(GitActionGate, ACommitFromADeviceSaysWhetherTheHooksRan) {
    const struct {
        bool fileEdits;
        const char* note;
    } cases[] = {
        {false, "\n(from another device: the repo's hooks did not run)"},
        {true,
         "\n(from another device, trusted like the terminal: it can run code on this computer, the repo's hooks "
         "and filters ran)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileEdits);
        // Each row needs its own box, since the switches are fixed when the box is built.
        const auto box = sharedBox(true, c.fileEdits);
        const fs::path repo = box->dir / "falcon";
        testing::writeText(repo / "a.txt", "a\n");
        testing::git(repo, {"add", "a.txt"});
        const std::string body = R"({"message":"a","amend":false,"push":false})";
        const HttpAnswer answer = box->request(RunningBox::Door::Device, "POST", "/v1/repos/falcon/commit", body);
        // Stops here on a failure, as an error body would not decode as an action result.
        ASSERT_EQ(answer.status, 200) << answer.body;
        const std::string message = decodeJson<GitActionResult>(answer.body).message;
        // Compares the end of the message: with 90 characters and a note of 50, substr starts at
        // 40. The message must be at least as long as the note.
        EXPECT_EQ(message.substr(message.size() - std::string(c.note).size()), c.note);

        // The first commit used up the staged change, and git makes no commit from an unchanged
        // index, so the second one gets a file of its own.
        testing::writeText(repo / "b.txt", "b\n");
        testing::git(repo, {"add", "b.txt"});
        const HttpAnswer own = box->request(RunningBox::Door::Admin, "POST", "/v1/repos/falcon/commit", body);
        EXPECT_EQ(decodeJson<GitActionResult>(own.body).message.find("from another device"), std::string::npos);
    }
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// The search before the removal matters as much as the one after it: it makes the file service
// read the worktree's files, so that there is something it could wrongly go on answering from.
TEST_F(GitActionRoutes, ARemovedWorktreeLeavesNothingBehindInTheFileService) {
    LocalClient local{*box_.services};
    const std::unique_ptr<RemoteClient> admin = socketClient((box_.dir / "sock" / "tolvand.sock").string());
    const std::pair<const char*, TolvanClient*> clients[] = {{"in process", &local}, {"admin socket", admin.get()}};
    for (const auto& [name, client] : clients) {
        SCOPED_TRACE(name);
        const fs::path side = box_.dir / "side";
        // Made with git directly, behind the daemon's back, which is why the status cache is
        // emptied before the new checkout is addressed as falcon--side.
        testing::git(repo_, {"worktree", "add", "-q", "-b", "side", side.string()});
        testing::writeText(side / "only-on-side.txt", "side\n");
        GitStatusCache::shared().invalidateAll();
        const auto before = client->findFiles("falcon--side", std::string("only-on-side"), 10);
        ASSERT_EQ(before.size(), 1u);

        // Forced, because the worktree holds an untracked file and git refuses to remove such a
        // worktree otherwise.
        client->removeWorktree("falcon--side", true);
        EXPECT_FALSE(fs::exists(side));
        // The outcome has to begin with "error". An empty list would fail this check too: the
        // checkout must be unknown, not merely without matches.
        EXPECT_NE(outcome([&] {
                      return client->findFiles("falcon--side", std::string("only-on-side"), 10);
                  }).rfind("error", 0),
                  std::string::npos)
            << "the removed checkout's file list still answers";
        // Removing the worktree leaves its branch, and "worktree add -b side" for the second
        // client would fail on an existing name. Git lets the branch be deleted only once no
        // worktree has it checked out, so this comes after the removal.
        testing::git(repo_, {"branch", "-q", "-D", "side"});
    }
}

}  // namespace
}  // namespace tolvan
