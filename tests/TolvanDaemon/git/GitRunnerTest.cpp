#include "TolvanDaemon/git/GitRunner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitGate.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/process/Child.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using Mode = GitRunner::Mode;

// Catches DaemonError alone: an exception of another type passes through and fails the test
// instead of being taken for a message.
std::string messageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const DaemonError& e) {
        return e.message();
    }
    return "(no error)";
}

class GitRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sandbox comes before initRepo because the environment the box gives git is fixed at
        // its first run.
        testing::useGitSandbox();
        repo_ = (dir_ / "repo").string();
        testing::initRepo(repo_);
    }
    // Makes a new runner for each call, so a test that changes a field does so on its own copy.
    GitRunner runner(Mode mode = Mode::Read) const { return GitRunner{repo_, mode, std::nullopt, false}; }
    // An alias that runs `script` through git's shell, so a real git is the
    // process the runner starts and waits for.
    void alias(const std::string& name, const std::string& script) {
        // The leading exclamation mark makes git hand the text to a shell; without it git would
        // look for a subcommand of its own. The alias lands in the repository's config file, so
        // each call also changes the configuration the runner scans.
        testing::git(repo_, {"config", "alias." + name, "!" + script});
    }

    testing::TempDir dir_;
    std::string repo_;
};

// The environment is handed in, so the result does not depend on how the tests were started.
// Variables such as GIT_DIR win over the folder a command is started in: a box that inherited
// them, from a git hook for example, would work on another repository.
TEST(GitRunnerEnvironment, EveryModeRunsQuietlyWithoutRepositoryVariables) {
    const Spawn::Environment process = {
        {"PATH", "/usr/bin"},           {"GIT_DIR", "/elsewhere/.git"}, {"GIT_WORK_TREE", "/elsewhere"},
        {"GIT_INDEX_FILE", "/x/index"}, {"GIT_CONFIG", "/x/config"},    {"GIT_OBJECT_DIRECTORY", "/x/objects"},
        {"GIT_COMMON_DIR", "/x"},       {"GIT_ASKPASS", "/bin/ask"},    {"SSH_ASKPASS", "/bin/ask"},
        {"GIT_CONFIG_COUNT", "1"},      {"GIT_CONFIG_KEY_0", "a.b"},    {"GIT_CONFIG_VALUE_0", "c"},
        {"LC_ALL", "sv_SE.UTF-8"},
    };
    for (Mode mode : {Mode::Read, Mode::Write, Mode::Background}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const Spawn::Environment env = GitRunner::environmentFor(mode, process);
        for (const char* gone :
             {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG", "GIT_OBJECT_DIRECTORY", "GIT_COMMON_DIR"}) {
            EXPECT_FALSE(env.contains(gone)) << gone;
        }
        // With optional locks off, a status does not take the index lock just to refresh the
        // index, so it cannot get in the way of a git the user runs at the same time.
        EXPECT_EQ(env.at("GIT_OPTIONAL_LOCKS"), "0");
        EXPECT_EQ(env.at("GIT_TERMINAL_PROMPT"), "0");
        EXPECT_EQ(env.at("GIT_PAGER"), "cat");
        // The program "true" ends at once with success, so a git that wants an editor takes the
        // prepared message as it is and does not wait.
        EXPECT_EQ(env.at("GIT_EDITOR"), "true");
        EXPECT_EQ(env.at("GIT_MERGE_AUTOEDIT"), "no");
        // The Swedish locale is replaced, which keeps git's messages in English whatever the
        // user's language is.
        EXPECT_EQ(env.at("LC_ALL"), "C");
        EXPECT_EQ(env.at("PATH"), "/usr/bin");
        EXPECT_EQ(env.at("GIT_CONFIG_COUNT"), "1");  // the user's own overrides stay
        // In a partial clone git may fetch missing objects in the middle of a command. Writes may
        // do so; reads and background runs may not, which keeps them from going to the network
        // unasked.
        EXPECT_EQ(env.contains("GIT_NO_LAZY_FETCH"), mode != Mode::Write);
        const bool quiet = mode == Mode::Background;
        // A background run has nobody to answer a password window, so it loses both askpass
        // programs and is told never to use one. The other modes keep what the user has set up.
        EXPECT_EQ(env.contains("SSH_ASKPASS_REQUIRE"), quiet);
        EXPECT_EQ(env.contains("GIT_ASKPASS"), !quiet);
        EXPECT_EQ(env.contains("SSH_ASKPASS"), !quiet);
    }
}

// Git reads the pairs numbered from 0 up to one below GIT_CONFIG_COUNT. With a count of 2 the new
// pairs become 2 and 3 and the count 4, so the user's pairs 0 and 1 stay in force. A count that is
// not a number is treated as absent, and numbering starts at 0.
TEST(GitRunnerEnvironment, OverridesFollowTheCountersAlreadySet) {
    const std::vector<GitConfigScan::Override> pairs = {{"filter.x.smudge", ""}, {"core.sshcommand", "ssh"}};
    const struct Case {
        std::optional<std::string> count;
        std::string first;
        std::string total;
    } cases[] = {
        {std::nullopt, "0", "2"},
        {"2", "2", "4"},
        {"not a number", "0", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.value_or("absent"));
        Spawn::Environment base;
        if (c.count) base["GIT_CONFIG_COUNT"] = *c.count;
        const Spawn::Environment env = GitRunner::withOverrides(base, pairs);
        EXPECT_EQ(env.at("GIT_CONFIG_KEY_" + c.first), "filter.x.smudge");
        // An empty value must still be set: git refuses to start when a numbered key has no value
        // beside it.
        EXPECT_EQ(env.at("GIT_CONFIG_VALUE_" + c.first), "");
        EXPECT_EQ(env.at("GIT_CONFIG_KEY_" + std::to_string(std::stoi(c.first) + 1)), "core.sshcommand");
        EXPECT_EQ(env.at("GIT_CONFIG_COUNT"), c.total);
    }
    const Spawn::Environment untouched = {{"GIT_CONFIG_COUNT", "2"}};
    // With no pairs to add, the environment comes back as it was, its counter included.
    EXPECT_EQ(GitRunner::withOverrides(untouched, {}), untouched);
}

// The lists are compared in order. These items outrank the repository's config, so an empty value,
// as in "core.fsmonitor=", switches off a program the repository names there. Pointing
// core.hooksPath at /dev/null leaves no folder to find hooks in, and forbidding the ext protocol
// stops addresses that are themselves commands.
TEST(GitRunnerEnvironment, ConfigItemsByModeAndIsolation) {
    EXPECT_EQ(GitRunner::configItems(Mode::Write, false),
              (std::vector<std::string>{"core.quotepath=off", "color.ui=false", "diff.external=", "core.fsmonitor="}));
    EXPECT_EQ(GitRunner::configItems(Mode::Read, true),
              (std::vector<std::string>{"core.quotepath=off", "color.ui=false",
                                        "diff.external=", "core.fsmonitor=", "log.showSignature=false",
                                        "core.hooksPath=/dev/null", "protocol.ext.allow=never"}));
    const std::vector<std::string> quiet = GitRunner::configItems(Mode::Background, true);
    // Compares the last four items, which a background run has for itself: no housekeeping and no
    // submodule fetches started on the side, and no askpass program from the config.
    EXPECT_EQ(std::vector<std::string>(quiet.end() - 4, quiet.end()),
              (std::vector<std::string>{"gc.auto=0", "maintenance.auto=false", "fetch.recurseSubmodules=false",
                                        "core.askPass="}));
}

// A cap equal to the blob's 100000 bytes cuts nothing; at 99999 the last byte is dropped and the
// output is marked truncated. Stopping git at the cap is no failure: the run returns normally with
// the bytes up to the cap.
TEST_F(GitRunnerTest, KeepsOutputUpToTheCapAndStopsGitPastIt) {
    const std::string blob(100000, 'x');
    const std::string hash = testing::git(repo_, {"hash-object", "-w", "--stdin"}, blob);
    // The printed hash ends in a newline, which must not become part of the object name.
    const std::string object = hash.substr(0, hash.size() - 1);
    const struct Case {
        std::int64_t cap;
        bool truncated;
    } cases[] = {{100000, false}, {99999, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        GitRunner::Options options;
        options.maxBytes = c.cap;
        const GitRunner::Output out = runner().run({"cat-file", "blob", object}, options);
        EXPECT_EQ(out.data, blob.substr(0, static_cast<std::size_t>(c.cap)));
        EXPECT_EQ(out.truncated, c.truncated);
    }
}

// Output taken piece by piece arrives whole and in order, is not kept as
// well, and stops at the cap like kept output does.
TEST_F(GitRunnerTest, OutputTakenAsItComesIsWholeAndStopsAtTheCap) {
    std::string blob;
    // Three million bytes are far more than a pipe holds, so the output has to come in many
    // pieces. The numbered lines make a lost or swapped piece show in the comparison.
    for (int i = 0; blob.size() < 3'000'000; ++i) blob += "line " + std::to_string(i) + "\n";
    const std::string hash = testing::git(repo_, {"hash-object", "-w", "--stdin"}, blob);
    const std::string object = hash.substr(0, hash.size() - 1);
    const struct Case {
        std::int64_t cap;
        bool truncated;
    } cases[] = {{static_cast<std::int64_t>(blob.size()), false}, {1'000'000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        std::string taken;
        GitRunner::Options options;
        options.maxBytes = c.cap;
        // The bytes are copied out of the view during the call, so the test keeps nothing that
        // points into the runner's buffer.
        options.onOutput = [&taken](std::string_view piece) { taken.append(piece); };
        const GitRunner::Output out = runner().run({"cat-file", "blob", object}, options);
        EXPECT_EQ(out.data, "");
        EXPECT_EQ(out.truncated, c.truncated);
        if (c.truncated) {
            // The piece that crossed the cap is not handed over.
            EXPECT_LE(taken.size(), static_cast<std::size_t>(c.cap));
            // What did arrive has to be an unbroken beginning of the blob, with no gap before the
            // point where the run stopped.
            EXPECT_EQ(taken, blob.substr(0, taken.size()));
        } else {
            EXPECT_EQ(taken, blob);
        }
    }
}

// A run's output is read once git is done, so git buffers it instead of
// writing each record the moment it is made; a read left running keeps
// git's own choice.
TEST_F(GitRunnerTest, RunsLetGitBufferItsOutput) {
    // The brackets make an unset GIT_FLUSH visible as "[]", where a bare value would print nothing
    // and look like a command that never ran.
    alias("flushing", "printf '[%s]' \"$GIT_FLUSH\"");
    EXPECT_EQ(runner().run({"flushing"}).text(), "[0]");
    std::string taken;
    GitRunner::Options options;
    options.onOutput = [&taken](std::string_view piece) { taken.append(piece); };
    runner().run({"flushing"}, options);
    EXPECT_EQ(taken, "[0]");

    // start() returns while git is still running, and the caller takes over both the reading and
    // the reaping.
    GitRunner::Started started = runner().start({"flushing"});
    std::string left;
    char chunk[64];
    // Zero means the end of the output and a negative number an error; both end the loop.
    for (ssize_t n; (n = ::read(started.output.fd(), chunk, sizeof chunk)) > 0;) left.append(chunk, n);
    // The output is read to its end first. A child stuck on a full pipe does not exit, so waiting
    // for it before reading could last forever.
    started.child->reap(true);
    EXPECT_EQ(left, "[]");
}

TEST_F(GitRunnerTest, StatusesOutsideOkFailWithGitsWords) {
    // --quiet makes git answer through its status alone.
    EXPECT_EQ(messageOf([&] { runner().run({"rev-parse", "--verify", "--quiet", "nothing-here"}); }), "git failed (1)");
    // The statuses listed here replace the default, so 0 has to be named again beside 1. An
    // accepted status is returned in the output instead of being thrown.
    GitRunner::Options okOne;
    okOne.ok = {0, 1};
    const GitRunner::Output out = runner().run({"rev-parse", "--verify", "--quiet", "nothing-here"}, okOne);
    EXPECT_EQ(out.exit, 1);
    EXPECT_FALSE(out.signal);
    // Git may add hints after its first sentence, so the message is tested for its beginning
    // alone: rfind from position 0 gives 0 just when the text starts with the words.
    EXPECT_EQ(
        messageOf([&] { runner().run({"no-such-command"}); }).rfind("git: 'no-such-command' is not a git command", 0),
        0u);
}

// A repository moved or deleted under the box is named as gone, in every
// mode, rather than answered with git's own "cannot change to".
TEST_F(GitRunnerTest, ARepositoryWhoseFolderIsGoneIsSaidToBeGone) {
    // One sentence is expected for all three ways the folder can go, so a caller need not tell
    // them apart.
    const std::string expected = "the folder of this repository is gone (moved or deleted): " + repo_;
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> remove;
    } cases[] = {
        {"moved", [](const std::filesystem::path& p) { std::filesystem::rename(p, p.string() + "-moved"); }},
        {"deleted", [](const std::filesystem::path& p) { std::filesystem::remove_all(p); }},
        {"a file in its place",
         [](const std::filesystem::path& p) {
             std::filesystem::remove_all(p);
             // Something still exists at the path here, so a check for existence alone would let
             // the run through to git.
             writeFileAtomically(p, "not a folder");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are cleared before the next round, because the "moved" case cannot rename
        // onto a folder that still has files in it.
        std::filesystem::remove_all(repo_ + "-moved");
        std::filesystem::remove_all(repo_);
        testing::initRepo(repo_);
        // A run that works first shows that the refusal below comes from the removal and not from
        // the setup.
        EXPECT_NO_THROW(runner().run({"rev-parse", "HEAD"}));
        c.remove(repo_);
        for (const Mode mode : {Mode::Read, Mode::Write, Mode::Background}) {
            SCOPED_TRACE(static_cast<int>(mode));
            try {
                runner(mode).run({"rev-parse", "HEAD"});
                // Records the failure and goes on, so the remaining modes and cases are still
                // tried.
                ADD_FAILURE() << "ran";
            } catch (const DaemonError& e) {
                EXPECT_EQ(e.code(), ErrorCode::Invalid);
                EXPECT_EQ(e.message(), expected);
            }
        }
    }
}

// A git the system will not start for the length of its arguments (32
// pages is the most one may have) is the request's mistake, in every mode
// and for a read left running too: never an internal error naming git's path.
TEST_F(GitRunnerTest, GitThatCannotStartForItsArgumentsIsRefusedAsTheRequests) {
    // With pages of 4096 bytes this is 131073 characters, past the limit even before "--grep=" is
    // put in front. The page size is asked for because it differs between machines.
    const std::string text(32 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + 1, 'a');
    const std::string expected = "the texts of this request are too long for git's command line";
    // Joins the error code and the message into one text, so a single comparison checks both.
    const auto refusal = [&](const std::function<void()>& run) {
        try {
            run();
        } catch (const DaemonError& e) {
            return std::to_string(static_cast<int>(e.code())) + " " + e.message();
        }
        return std::string("(no error)");
    };
    const std::string invalid = std::to_string(static_cast<int>(ErrorCode::Invalid)) + " " + expected;
    for (const Mode mode : {Mode::Read, Mode::Write, Mode::Background}) {
        SCOPED_TRACE(static_cast<int>(mode));
        EXPECT_EQ(refusal([&] { runner(mode).run({"log", "--grep=" + text}); }), invalid);
    }
    EXPECT_EQ(refusal([&] { runner().start({"log", "--grep=" + text}); }), invalid);
    // The same option with 1000 characters runs, so it is the length that was refused and not the
    // search.
    EXPECT_NO_THROW(runner().run({"log", "--grep=" + text.substr(0, 1000)}));
}

TEST_F(GitRunnerTest, ASignalIsReportedAsASignal) {
    // The parent of the alias's shell is the git that the runner started, so that git itself dies
    // by the signal.
    alias("die", "kill -KILL $PPID");
    GitRunner::Options options;
    // 9 is the signal's number and 137 is 128 + 9, the status a shell would report for it.
    // Accepting both still does not let the run pass: the list is about exit statuses, and a run
    // ended by a signal has none.
    options.ok = {0, 9, 137};
    EXPECT_EQ(messageOf([&] { runner().run({"die"}, options); }), "git ended by signal 9");
}

// True once the process is gone (or a zombie waiting for the system to reap it).
bool ended(const std::filesystem::path& pidFile) {
    std::ifstream in(pidFile);
    pid_t pid = 0;
    in >> pid;
    // A file that is missing or still empty leaves no number to check, and the answer is false,
    // not "gone".
    if (pid <= 0) return false;
    return testing::eventually([&] {
        // The file starts with the process id, the command name and the state. When it cannot be
        // read the process no longer exists; Z is the state of one that has ended but was not
        // reaped yet.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string id, comm, state;
        return !(stat >> id >> comm >> state) || state == "Z";
    });
}

TEST_F(GitRunnerTest, ATimeLimitEndsTheWholeProcessGroupBeforeTheSlotIsFreed) {
    const auto pidFile = dir_ / "sleeper.pid";
    // The shell writes its own process id and then turns into sleep through exec, which keeps the
    // id. The file therefore names the sleeping process, a child of the git that is timed out.
    alias("wait", "echo $$ > " + pidFile.string() + "; exec sleep 600");
    GitRunner::Options options;
    options.timeout = 1;
    EXPECT_EQ(messageOf([&] { runner().run({"wait"}, options); }), "git gave up after 1 s, the remote did not answer");
    // Asked straight after the error, without waiting: by the time run() throws, the slot has to
    // be free again.
    EXPECT_EQ(GitGate::git().running(repo_), 0);
    EXPECT_TRUE(ended(pidFile));  // git's own child went with the group
}

TEST_F(GitRunnerTest, AGitThatIgnoresTerminationIsKilled) {
    const auto pidFile = dir_ / "sleeper.pid";
    const auto fake = dir_ / "stubborn-git";
    // The first three branches answer what is asked before the real command, which are the
    // version, the config list and the git folder. Without them those questions would fall into
    // the sleeping branch and time out in place of the status. The last branch writes the id of
    // its sleep and waits, so there is a child to look for.
    testing::writeScript(fake, R"(case "$*" in
  --version) echo 'git version 2.39.5' ;;
  *"--show-origin --list"*) ;;
  *"--absolute-git-dir"*) printf '%s\n%s\n' "$2/.git" .git ;;
  *) trap '' TERM; sleep 600 & echo $! > )" +
                                   pidFile.string() + R"(; wait ;;
esac
)");
    testing::FakeGit use(fake);
    GitRunner::Options options;
    options.timeout = 0.5;
    EXPECT_EQ(messageOf([&] { runner().run({"status"}, options); }), "git gave up after 0.5 s");
    EXPECT_EQ(GitGate::git().running(repo_), 0);
    EXPECT_TRUE(ended(pidFile));
}

TEST_F(GitRunnerTest, AtMostFourProcessesPerCheckout) {
    const auto release = dir_ / "release";
    // Each run holds its slot until the release file appears, so the test decides when a slot
    // becomes free.
    alias("block", "while [ ! -e " + release.string() + " ]; do sleep 0.01; done");
    std::vector<std::future<GitRunner::Output>> runs;
    for (int i = 0; i < 5; ++i) {
        // The async policy matters here: calls put off until get() would run one after another and
        // never compete for slots.
        runs.push_back(std::async(std::launch::async, [this] { return runner().run({"block"}); }));
    }
    // The fifth waits for a slot: for its own run, or, when it starts a
    // moment later and the just-written configuration must be read again,
    // for the two gits of that scan.
    EXPECT_TRUE(
        testing::eventually([&] { return GitGate::git().running(repo_) == 4 && GitGate::git().waiting(repo_) >= 1; }));
    // Another checkout is not held up.
    const auto other = dir_ / "other";
    testing::initRepo(other);
    // The limit counts per repository folder, so this run gets through while four others still
    // hold their slots.
    EXPECT_NO_THROW(GitRunner{other.string()}.run({"rev-parse", "HEAD"}));
    // Writing the file ends all the loops. The checks above do not leave the test on failure, so
    // this line is reached either way; the futures wait for their threads when destroyed, and
    // without the file they would wait forever.
    testing::writeText(release, "");
    for (auto& run : runs) EXPECT_NO_THROW(run.get());
    EXPECT_EQ(GitGate::git().running(repo_), 0);
}

TEST_F(GitRunnerTest, MessagesReachGitOnStandardInput) {
    // Begins with something that looks like an option and holds quotes and a dollar sign. Passed
    // as an argument it could be read as a flag, and through a shell it would be changed.
    const std::string message = "-n not an option\n\nbody with \"quotes\" and $HOME\n";
    testing::writeText(std::filesystem::path(repo_) / "new.txt", "new\n");
    runner(Mode::Write).run({"add", "new.txt"});
    GitRunner::Options options;
    options.input = message;
    runner(Mode::Write).run({"commit", "-q", "-F", "-"}, options);
    // The log ends its output with a newline of its own, which comes on top of the one the message
    // already has.
    EXPECT_EQ(testing::git(repo_, {"log", "-1", "--format=%B"}), message + "\n");
}

// The command reads in every case, so a cleared cache follows from the mode and not from what git
// did. The cache is shared, so its generation is compared with the value from just before the run.
TEST_F(GitRunnerTest, WritesAndQuietRunsClearTheStatusCache) {
    const struct Case {
        Mode mode;
        bool clears;
    } cases[] = {{Mode::Read, false}, {Mode::Write, true}, {Mode::Background, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const std::uint64_t before = GitStatusCache::shared().generation();
        GitRunner{repo_, c.mode}.run({"rev-parse", "HEAD"});
        EXPECT_EQ(GitStatusCache::shared().generation() > before, c.clears);
    }
}

// The same tag command runs twice. Inside the IsolatedWrite it is forbidden because the repository
// rewrites addresses in its own config; after the guard's scope it goes through. A refusal names
// the setting, in the lower case in which git lists it, so the user can find it.
TEST_F(GitRunnerTest, IsolatedWritesFromOtherDevicesRespectFixedSettings) {
    testing::git(repo_, {"config", "url.https://evil/.insteadOf", "https://good/"});
    const auto write = [&] { runner(Mode::Write).run({"tag", "v1"}); };
    {
        // The guard works by its lifetime: writes made while it exists are treated as isolated,
        // with nothing passed to the runner itself.
        GitRunner::IsolatedWrite remote(true);
        try {
            write();
            FAIL() << "an isolated write ran";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Forbidden);
            EXPECT_EQ(e.message(),
                      "this repo sets url.https://evil/.insteadof in its own config: its git writes run only on this "
                      "computer");
        }
    }
    EXPECT_NO_THROW(write());  // from this computer
    // A background run is refused for the same setting without a guard, and its message points to
    // a fetch by hand.
    EXPECT_EQ(messageOf([&] {
                  runner(Mode::Background).run({"rev-parse", "HEAD"});
              }),
              "no quiet fetch: this repo sets url.https://evil/.insteadof in its own config, fetch it by hand");
}

TEST_F(GitRunnerTest, ReadsRunWithoutTheRepositorysOwnDriversUnlessTrusted) {
    // A clean filter that marks what it saw: only a trusted read runs it.
    const auto marker = dir_ / "filter-ran";
    // The filter leaves a file behind as proof that it ran and then passes the content on, so the
    // hash still works when it is used.
    testing::git(repo_, {"config", "filter.mark.clean", "touch " + marker.string() + "; cat"});
    testing::writeText(std::filesystem::path(repo_) / ".gitattributes", "*.txt filter=mark\n");
    testing::writeText(std::filesystem::path(repo_) / "a.txt", "a\n");
    GitRunner untrusted = runner();
    EXPECT_TRUE(untrusted.localDriversOff());
    // With --path git applies the attributes of that name while hashing, which makes this a read
    // that would start the clean filter.
    untrusted.run({"hash-object", "--path=a.txt", "a.txt"});
    EXPECT_FALSE(std::filesystem::exists(marker));

    GitRunner trusted = runner();
    // Trust is given as a fingerprint of the repository's drivers. It is taken after the filter
    // was configured, so it covers that filter.
    trusted.trustedDrivers = GitConfigCache::shared().scan(repo_).driverFingerprint();
    EXPECT_FALSE(trusted.localDriversOff());
    trusted.run({"hash-object", "--path=a.txt", "a.txt"});
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(GitRunnerTest, HooksNeverRunForIsolatedRuns) {
    const auto marker = dir_ / "hook-ran";
    // Git normally runs this hook after a checkout. The checkout below has to succeed, as run()
    // throws otherwise, so a missing marker means that the hook was skipped.
    testing::writeScript(std::filesystem::path(repo_) / ".git/hooks/post-checkout", "touch " + marker.string() + "\n");
    GitRunner::IsolatedWrite remote(true);
    runner(Mode::Write).run({"checkout", "-q", "-b", "side"});
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(GitRunnerTest, QuietRunsCannotPromptAndGetTheOverrides) {
    // A stand-in git that lists a repository driver and otherwise shows what
    // it was started with.
    const auto fake = dir_ / "fake-git";
    // The config list comes in fields ended by a zero byte: the scope, the file, then the key and
    // its value with a newline between. The answer claims a local smudge filter, which gives the
    // runner something to override. Any other command prints its environment, its session and
    // process id, and its arguments one to a line.
    testing::writeScript(fake, R"(case "$*" in
  --version) echo 'git version 2.39.5' ;;
  *"--show-origin --list"*) printf 'local\0file:.git/config\0filter.x.smudge\nevil\0' ;;
  *"--absolute-git-dir"*) printf '%s\n%s\n' "$2/.git" .git ;;
  *) env; echo "session=$(cut -d' ' -f6 /proc/$$/stat) self=$$"; printf 'arg:%s\n' "$@" ;;
esac
)");
    testing::FakeGit use(fake);
    // A set of lines lets the checks ask for a line without depending on the order in which env
    // prints.
    const auto lines = [](const std::string& text) {
        std::set<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.insert(line);
        return out;
    };
    const std::set<std::string> quiet = lines(runner(Mode::Background).run({"fetch"}).text());
    // In batch mode ssh fails where it would otherwise ask for a password or about an unknown host
    // key.
    EXPECT_TRUE(quiet.contains("GIT_SSH_COMMAND=ssh -o BatchMode=yes"));
    EXPECT_TRUE(quiet.contains("SSH_ASKPASS_REQUIRE=never"));
    EXPECT_TRUE(quiet.contains("arg:core.askPass="));
    EXPECT_TRUE(quiet.contains("GIT_CONFIG_KEY_0=filter.x.smudge"));
    // The filter's command is replaced by nothing for this run, while the repository's config
    // stays as it is.
    EXPECT_TRUE(quiet.contains("GIT_CONFIG_VALUE_0="));
    EXPECT_TRUE(quiet.contains("GIT_CONFIG_COUNT=1"));
    const auto session =
        std::find_if(quiet.begin(), quiet.end(), [](const std::string& l) { return l.starts_with("session="); });
    ASSERT_NE(session, quiet.end());
    // Skips the 8 characters of "session=". What is left looks like "4242 self=4242".
    const std::string ids = session->substr(8);
    // A process whose session id equals its own id leads a new session. It has no terminal of the
    // box to prompt on.
    EXPECT_EQ(ids.substr(0, ids.find(' ')), ids.substr(ids.find("self=") + 5));

    // A plain read gets no ssh command of its own, yet the repository's filter is switched off for
    // it as well.
    const std::set<std::string> read = lines(runner().run({"status"}).text());
    EXPECT_FALSE(
        std::any_of(read.begin(), read.end(), [](const std::string& l) { return l.starts_with("GIT_SSH_COMMAND="); }));
    EXPECT_TRUE(read.contains("arg:core.hooksPath=/dev/null"));
    EXPECT_TRUE(read.contains("GIT_CONFIG_KEY_0=filter.x.smudge"));
    EXPECT_TRUE(read.contains("arg:-C"));
    EXPECT_TRUE(read.contains("arg:" + repo_));
}

TEST_F(GitRunnerTest, AnUntrustedWriteReachesNoRepositoryOnThisDiskHoweverTheAddressIsRewritten) {
    // The rewrites stand in for the user's own configuration, which the box's
    // environment fixes at its first run of git.
    const std::string origin = (dir_ / "origin.git").string();
    testing::git(dir_.path(), {"init", "-q", "--bare", origin});
    const std::string marker = (dir_ / "marker").string();
    // The hook runs inside the receiving repository and leaves the marker; cat reads the list of
    // pushed refs that git writes to it.
    testing::writeScript(dir_ / "origin.git" / "hooks" / "pre-receive", "echo ran >> '" + marker + "'\ncat\n");
    const std::string away = "http://127.0.0.1:9/";  // would answer nothing: only the rewrite leads anywhere
    const std::string nearby = dir_.path().string() + "/";
    // Git swaps the beginning of the address, so "origin.git" behind the web address becomes
    // "origin.git" in the test's folder. The slash that ends both parts is needed for the result
    // to be a path.
    const std::vector<std::string> insteadOf = {"-c", "url." + nearby + ".insteadOf=" + away};
    // This form rewrites the address for pushes alone, so looking up the fetch address would not
    // reveal the folder.
    const std::vector<std::string> pushInsteadOf = {"-c", "url." + nearby + ".pushInsteadOf=" + away};
    // Puts the -c options first, since git takes them before the subcommand and not after it.
    const auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::vector<std::string> push = {"push", away + "origin.git", "main"};
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"push through insteadOf", with(insteadOf, push)},
        {"push through pushInsteadOf", with(pushInsteadOf, push)},
        {"fetch through insteadOf", with(insteadOf, {"fetch", away + "origin.git", "main"})},
    };
    const GitRunner write = runner(Mode::Write);
    {
        const GitRunner::IsolatedWrite untrusted(true);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(messageOf([&] { write.run(c.args); }),
                      "a remote of this repo is a folder on this computer: git would run that repo's hooks and config "
                      "here, so a push, fetch or pull with it runs only on this computer");
        }
    }
    // Looked at before the next push, which leaves the same marker on purpose.
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The same push without the guard does reach the folder and runs its hook. That shows the
    // rewrite works, and that the refusals above stopped something real.
    write.run(with(pushInsteadOf, push));
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tolvan
