#pragma once
// Real git in throwaway repositories for the box's Git tests: HOME and
// XDG_CONFIG_HOME point at a folder of this test process (with a global
// configuration that names a committer and the branch "main"), and the
// system configuration is off, so the tests never read or write the user's
// own settings. Call useGitSandbox() before the first git run of a test.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolvan::testing {

void useGitSandbox();

// The sandbox's home folder.
const std::filesystem::path& sandboxHome();

// Runs /usr/bin/git in `dir`; throws std::runtime_error with git's error
// when it does not exit with 0. Answers standard output.
std::string git(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& input = "");

// A repository with one commit of "README" on main.
void initRepo(const std::filesystem::path& dir);

void writeText(const std::filesystem::path& file, const std::string& text);

// Polls `ready` until it holds or the patience runs out; true when it held.
// Only for events that must be awaited, never to measure time.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds patience = std::chrono::seconds(30));

// Makes `script` the box's git (TOLVAN_GIT and a recheck) for its lifetime,
// then puts the real one back.
class FakeGit {
public:
    explicit FakeGit(const std::filesystem::path& script);
    ~FakeGit();
    FakeGit(const FakeGit&) = delete;
    FakeGit& operator=(const FakeGit&) = delete;
};

// Writes an executable shell script.
void writeScript(const std::filesystem::path& file, const std::string& body);

}  // namespace tolvan::testing
