// A remote that is a repository on this computer's own disk: git starts
// that repository's receive-pack or upload-pack itself, with its hooks and
// config, so a device this computer does not trust never talks to one.

#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/RemoteWriteLog.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::HttpAnswer;
using testing::RunningBox;

// Looked for in the raw JSON of an answer and compared whole with the log. The text has no double
// quote or backslash, so JSON escaping leaves it as it stands.
constexpr const char* kRefusal =
    "a remote of this repo is a folder on this computer: git would run that repo's hooks and config here, so a "
    "push, fetch or pull with it runs only on this computer";

// A box whose one project shares the Git writes of "falcon" with other
// devices (file edits as asked), and beside it "origin.git", a bare
// repository whose every hook and every command its config can name append
// to the file "marker".
struct LocalOrigin {
    // The sandbox is set up before the first git command. The project file is written in the
    // callback, which is handed the folder because box is not set until make_unique returns.
    explicit LocalOrigin(bool fileEdits) {
        testing::useGitSandbox();
        box = std::make_unique<RunningBox>(RunningBox::Registration{}, [&](const fs::path& dir) {
            const std::vector<Project> projects = {Project::make("p", "P", {"falcon"}, {}, {}, true, fileEdits)};
            writeFileAtomically(dir / "projects.json", encodeJson(projects, true));
        });
        repo = box->dir / "falcon";
        origin = box->dir / "origin.git";
        marker = box->dir / "marker";
        testing::initRepo(repo);
        // The id must be "falcon", as in the project's list and in the request paths.
        box->services->git->checkouts().store().save(
            GitRepo{"falcon", "Falcon", repo.string(), std::nullopt, std::nullopt});

        testing::git(box->dir.path(), {"init", "-q", "--bare", origin.string()});
        // $0 and $* record which script ran and with what, so a marker left behind tells its
        // source.
        const std::string mark = "echo \"$0 $*\" >> '" + marker.string() + "'\n";
        // Reading stdin to its end takes in the ref lines git hands to some hooks, so git does not
        // write to a closed pipe.
        for (const char* hook : {"pre-receive", "update", "post-receive", "post-update", "reference-transaction",
                                 "push-to-checkout", "proc-receive", "post-checkout"})
            testing::writeScript(origin / "hooks" / hook, mark + "cat >/dev/null\n");
        // When the first argument is git, the script marks and then runs the command it was given,
        // so that the wrapped step still works. Any other call ends in success without output.
        testing::writeScript(box->dir / "mark", mark + "[ \"$1\" = git ] && exec \"$@\"\nexit 0\n");
        const std::string command = (box->dir / "mark").string();
        // Set in the origin's config and not in the clone's, so a mark means that the origin's
        // side was started.
        for (const char* key : {"uploadpack.packObjectsHook", "core.fsmonitor", "core.alternateRefsCommand"})
            testing::git(origin, {"config", key, command});
        testing::git(repo, {"remote", "add", "origin", origin.string()});
    }

    HttpAnswer post(RunningBox::Door door, const std::string& path, const std::string& body) {
        return box->request(door, "POST", "/v1/repos/falcon/" + path, body);
    }

    // Something for a push to carry.
    void commit(const std::string& name) {
        // Each call needs a new name: the same name again would write the same text and leave git
        // nothing to commit.
        testing::writeText(repo / name, name + "\n");
        testing::git(repo, {"add", name});
        testing::git(repo, {"commit", "-q", "-m", name});
    }

    // A pointer, because the box may only be built in the constructor's body, after the sandbox.
    std::unique_ptr<RunningBox> box;
    fs::path repo, origin, marker;
};

// First shows that the hooks do leave a mark, then sends each refused action and expects none.
TEST(GitActionLocalRemote, AnUntrustedDeviceNeverStartsTheOtherRepositorysSide) {
    // Without file edits the device is untrusted here, even though the project shares its Git
    // writes.
    LocalOrigin o(false);
    // This computer's own push runs the origin's hooks, as git in its terminal does.
    const HttpAnswer own = o.post(RunningBox::Door::Admin, "push", R"({"force":false})");
    ASSERT_EQ(own.status, 200) << own.body;
    // Without this proof, a missing marker further down would mean nothing.
    ASSERT_TRUE(fs::exists(o.marker)) << "the fixture's hooks do not run";
    // Gives update-branch a second branch with an upstream. This push runs the hooks too, so the
    // marker is removed only after it.
    testing::git(o.repo, {"branch", "-q", "side"});
    testing::git(o.repo, {"push", "-q", "-u", "origin", "side"});
    fs::remove(o.marker);

    const std::string origin = o.origin.string();
    const std::string unused = "http://127.0.0.1:9/";  // never reached: only the push address counts
    fs::create_directory_symlink(o.origin, o.box->dir / "link.git");

    const std::vector<std::pair<std::string, std::string>> everything = {
        {"push", R"({"force":false})"},
        {"fetch", "{}"},
        {"fetch", R"({"background":true})"},
        {"pull", R"({"mode":"ffOnly"})"},
        {"pull", R"({"mode":"rebase"})"},
        {"pull", R"({"mode":"merge"})"},
        {"update-branch", R"({"branch":"side"})"},
        {"commit", R"({"message":"c","amend":false,"push":true})"},
    };
    const std::vector<std::pair<std::string, std::string>> pushAndFetch = {{"push", R"({"force":false})"},
                                                                           {"fetch", "{}"}};
    // Git uses a push address for pushes only; a fetch in that case would go to the other address.
    const std::vector<std::pair<std::string, std::string>> pushOnly = {{"push", R"({"force":false})"}};
    // Each address leads to the same origin.git, so the refusal has to follow from where it points
    // and not from how it is written. The full list of actions runs once, on the plain path.
    const struct {
        const char* name;
        std::string url;
        std::optional<std::string> pushUrl;
        std::vector<std::pair<std::string, std::string>> actions;
    } cases[] = {
        {"a plain path", origin, {}, everything},
        {"a relative path", "../origin.git", {}, pushAndFetch},
        {"a path through ..", o.repo.string() + "/../origin.git", {}, pushAndFetch},
        {"a file:// address", "file://" + origin, {}, pushAndFetch},
        {"a file://localhost address", "file://localhost" + origin, {}, pushAndFetch},
        {"a symlink to the repository", (o.box->dir / "link.git").string(), {}, pushAndFetch},
        {"a push address", unused + "x.git", origin, pushOnly},
    };
    // Also makes names unique: the seven cases commit ahead-0, ahead-8, ahead-10 and so on to
    // ahead-18, and the total comes to 19.
    std::size_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::git(o.repo, {"remote", "set-url", "origin", c.url});
        // This setting is not taken back, so the case that uses it has to stay last.
        if (c.pushUrl) testing::git(o.repo, {"config", "remote.origin.pushurl", *c.pushUrl});
        o.commit(std::string("ahead-") + std::to_string(requests));
        for (const auto& [path, body] : c.actions) {
            SCOPED_TRACE(path + " " + body);
            // The commit needs a staged change, or it could fail for having nothing to commit.
            if (path == "commit") {
                testing::writeText(o.repo / "staged.txt", std::to_string(requests) + "\n");
                testing::git(o.repo, {"add", "staged.txt"});
            }
            const HttpAnswer answer = o.post(RunningBox::Door::Device, path, body);
            ++requests;
            EXPECT_EQ(answer.status, 403) << answer.body;
            // The status alone would not tell this refusal from another 403.
            EXPECT_NE(answer.body.find(kRefusal), std::string::npos) << answer.body;
            EXPECT_FALSE(fs::exists(o.marker)) << "ran on this computer: " << answer.body;
            std::error_code ignored;
            // Clears a mark after a failed check too, so that each request is judged by itself.
            fs::remove(o.marker, ignored);
        }
    }

    const auto log = o.box->services->remoteWrites->entries();
    // One record per device request, fetches included; the admin's own push at the start is not
    // among them.
    ASSERT_EQ(log.size(), requests);
    for (const RemoteGitWrite& record : log) {
        EXPECT_EQ(record.outcome, RemoteGitWrite::Outcome::Refused) << record.action;
        // An absent detail becomes an empty text and fails the comparison.
        EXPECT_EQ(record.detail.value_or(""), kRefusal);
    }
}

// The counterpart: only the file edits flag differs, and the same push now runs the hooks.
TEST(GitActionLocalRemote, ATrustedDevicePushesThereAsThisComputerDoes) {
    LocalOrigin o(true);
    const HttpAnswer answer = o.post(RunningBox::Door::Device, "push", R"({"force":false})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(fs::exists(o.marker));
    // The new bare origin had no main, so equal commits show that the push arrived.
    EXPECT_EQ(testing::git(o.origin, {"rev-parse", "main"}), testing::git(o.repo, {"rev-parse", "main"}));
}

}  // namespace
}  // namespace tolvan
