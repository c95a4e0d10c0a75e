/*
 * Covers how DockerTools finds a docker program, builds the environment it runs in and turns a
 * failed run into one sentence. The search is driven by a DockerHost value, so each test sets the
 * override, PATH and the well-known folders itself and points them at small scripts in a temporary
 * folder. The environment and wording checks are plain comparisons of input and expected output,
 * with no process behind them.
 */
#include "TolvanDaemon/compose/DockerTools.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/process/ShellEnvironment.h"
#include "tests/TolvanDaemon/compose/FakeDocker.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::FakeDocker;
using testing::TempDir;

// A host that sees nothing of the real machine: no PATH, no well-known
// folders, so the docker in /usr/local/bin is never found by accident.
DockerHost bareHost() {
    DockerHost host;
    // The uid of this process is also the owner of the files the tests create.
    host.uid = ::getuid();
    host.home = "/nonexistent-home";
    return host;
}

// Creates a small script and returns its path as text, ready to compare with a search result.
std::string executable(const fs::path& path, fs::perms mode = fs::perms(0755)) {
    std::ofstream(path) << "#!/bin/sh\n";
    // Set after writing because a new file has no execute bit. Replacing the mode gives exactly
    // the bits asked for, whatever the umask was.
    fs::permissions(path, mode, fs::perm_options::replace);
    return path.string();
}

TEST(DockerTools, TheOverrideMustBeAnAbsoluteTrustedFileAndRunsItsRealPath) {
    TempDir dir;
    const std::string good = executable(dir / "good");
    // 0775 differs from the default 0755 only by the group's write bit, which is enough for the
    // file to be ignored.
    const std::string groupWritable = executable(dir / "gw", fs::perms(0775));
    fs::create_symlink(good, dir / "link");
    fs::create_directories(dir / "bin");
    const std::string onPath = executable(dir / "bin" / "docker");
    // The current folder belongs to the whole process, so it is kept here and put back after the
    // loop.
    const std::string cwd = fs::current_path().string();
    // From this folder the relative override "good" names a real, executable file. It is therefore
    // ignored for being relative, not for being missing.
    fs::current_path(dir.path());

    // An override that is not accepted is not an error. The search goes on to PATH and finds the
    // docker in bin.
    const struct {
        const char* name;
        std::string override;
        std::optional<std::string> found;
    } cases[] = {
        {"a trusted file", good, good},
        {"a link runs the file it names", (dir / "link").string(), good},
        {"a relative name is ignored", "good", onPath},
        {"a group-writable file is ignored", groupWritable, onPath},
        {"a missing file is ignored", (dir / "none").string(), onPath},
        {"a folder is not a program", (dir / "bin").string(), onPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DockerHost host = bareHost();
        // PATH begins with the relative entry "bin", which also holds a docker when seen from
        // here. The expected result is still the absolute path.
        host.environment = {{"TOLVAN_DOCKER", c.override}, {"PATH", "bin:" + (dir / "bin").string()}};
        EXPECT_EQ(DockerTools::find(host), c.found);
    }
    // Done before the temporary folder is removed, so the process is not left in a deleted folder.
    fs::current_path(cwd);
}

TEST(DockerTools, SearchesPathThenTheWellKnownFolders) {
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    // 0757 lets others write, so this docker is passed over although it is the first one on PATH.
    executable(dir / "a" / "docker", fs::perms(0757));  // writable by others
    const std::string inB = executable(dir / "b" / "docker");
    DockerHost host = bareHost();
    // None of the three entries yields a program: a holds a refused file, the middle entry is
    // empty and the last folder does not exist.
    host.environment = {{"PATH", (dir / "a").string() + "::" + (dir / "nothing").string()}};
    EXPECT_EQ(DockerTools::find(host), std::nullopt);
    // With the same PATH, the search now goes on to the well-known folders. It also reaches them
    // below, when there is no PATH at all.
    host.wellKnownFolders = {(dir / "b").string()};
    EXPECT_EQ(DockerTools::find(host), inB);
    host.environment.clear();
    EXPECT_EQ(DockerTools::find(host), inB);
    // The order counts, as it is the order of the search: the folder under the user's home comes
    // second.
    EXPECT_EQ(DockerHost::linuxFolders(std::string("/home/u")),
              (std::vector<std::string>{"/usr/local/bin", "/home/u/.docker/bin", "/usr/bin", "/snap/bin"}));
}

TEST(DockerTools, DockersFolderLeadsItsPath) {
    // /usr/local/bin already leads this PATH and is not put in front a second time. The two
    // folders at the end are added even though PATH holds them.
    EXPECT_EQ(DockerTools::environment("/usr/local/bin/docker", {{"PATH", "/usr/local/bin:/usr/bin:/bin"}, {"X", "1"}}),
              (std::map<std::string, std::string>{{"PATH", "/usr/local/bin:/usr/bin:/bin:/usr/local/bin:/usr/bin"},
                                                  {"X", "1"}}));
    // Without a PATH the result still has /usr/bin and /bin after docker's own folder.
    EXPECT_EQ(DockerTools::environment("/home/u/.docker/bin/docker", {}).at("PATH"),
              "/home/u/.docker/bin:/usr/bin:/bin:/usr/local/bin:/usr/bin");
    // shellEnvironment replaces TERM and turns pagers and git's prompt off, while HOME passes
    // through. The environment built for docker must keep these values.
    const auto shell = DockerTools::environment("/x/docker", shellEnvironment({{"TERM", "xterm"}, {"HOME", "/h"}}));
    EXPECT_EQ(shell.at("TERM"), "dumb");
    EXPECT_EQ(shell.at("PAGER"), "cat");
    EXPECT_EQ(shell.at("GIT_PAGER"), "cat");
    EXPECT_EQ(shell.at("GIT_TERMINAL_PROMPT"), "0");
    EXPECT_EQ(shell.at("HOME"), "/h");
    EXPECT_EQ(shell.at("PATH"), "/x:/usr/bin:/bin:/usr/local/bin:/usr/bin");
}

TEST(DockerTools, WordsAFailedRunInOneSentence) {
    const std::string longLine(500, 'x');
    // The rows also fix which rule wins. A timeout is reported even when standard error says the
    // daemon is down, and "connection refused" counts as a stopped docker only if the text
    // mentions docker.
    const struct {
        const char* name;
        // The values are exit code, standard output, standard error and whether the time limit was
        // hit.
        DockerRun::Result result;
        // Otherwise the last three non-blank lines are joined by spaces. A vertical tab ends a
        // line too, so "three\vfour" and "five" give "three four five" and "two" is dropped. The
        // line of 500 characters is cut to 400, and blank errors fall back to the exit code.
        std::string sentence;
    } cases[] = {
        {"timed out", {9, "", "Cannot connect to the Docker daemon", true}, "docker did not answer in time"},
        {"daemon down",
         {1, "", "Cannot connect to the Docker daemon at unix:///var/run/docker.sock. Is the docker daemon running?\n",
          false},
         "docker is not running"},
        {"mixed case anywhere", {1, "", "error: IS THE DOCKER DAEMON RUNNING", false}, "docker is not running"},
        {"refused with docker",
         {1, "", "dial unix /run/docker.sock: connection refused", false},
         "docker is not running"},
        {"refused without docker", {1, "", "connection refused", false}, "connection refused"},
        {"last three lines", {1, "", "one\n\ntwo\r\nthree\vfour\nfive\n", false}, "three four five"},
        {"long line is cut", {1, "", longLine, false}, std::string(400, 'x')},
        {"blank standard error", {1, "", " \n\n", false}, "docker compose exited with 1"},
        {"did not start",
         {-1, "", "/x/docker did not start: No such file or directory (/x/docker)", false},
         "/x/docker did not start: No such file or directory (/x/docker)"},
        // A docker without the compose plugin takes the compose command's
        // first flag, or "compose" itself, for something it does not know.
        {"no plugin: the flag refused",
         {125, "",
          "unknown flag: --project-directory\n\nUsage:  docker [OPTIONS] COMMAND [ARG...]\n\n"
          "Run 'docker --help' for more information\n",
          false},
         "docker compose is not installed"},
        {"no plugin: an older docker",
         {125, "", "unknown flag: --project-directory\nSee 'docker --help'.\n\nUsage:  docker [OPTIONS] COMMAND\n",
          false},
         "docker compose is not installed"},
        {"no plugin: not a command",
         {1, "", "docker: 'compose' is not a docker command.\nSee 'docker --help'", false},
         "docker compose is not installed"},
        {"no plugin: unknown command",
         {1, "", "docker: unknown command: docker compose\n\nRun 'docker --help' for more information\n", false},
         "docker compose is not installed"},
        {"the plugin refusing a flag of its own",
         {1, "", "unknown flag: --wait-timeout", false},
         "unknown flag: --wait-timeout"},
        {"the plugin naming a missing service", {1, "", "no such service: compose", false}, "no such service: compose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown --project-directory means compose is missing, as that flag comes right after
        // "compose". An unknown --wait-timeout comes from the plugin itself, so its text is passed
        // on unchanged.
        EXPECT_EQ(DockerTools::problem(c.result), c.sentence);
    }
}

}  // namespace
}  // namespace tolvan
