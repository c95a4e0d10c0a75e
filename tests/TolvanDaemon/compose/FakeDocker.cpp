/*
 * Builds a throwaway executable whose shell script logs each call to numbered files and replays
 * canned answers, so the test and the program share state only through one folder. The test writes
 * answer or hang files before the code under test runs the program, then reads the logs back. Two
 * free helpers look up a process's state in /proc and write a JSON status line.
 */
#include "tests/TolvanDaemon/compose/FakeDocker.h"

#include <signal.h>

#include <fstream>
#include <sstream>

namespace tolvan::testing {
namespace {

// The verb is the fourth argument, so three must come before it for an answer file to match. The
// call is logged before the hang check, so a hanging call is still counted and its arguments can
// be read.
constexpr const char* kScript = R"(#!/bin/sh
here=$(dirname "$0")
n=$(cat "$here/count" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$here/count"
for a in "$@"; do printf '%s\0' "$a"; done > "$here/call.$n"
pwd > "$here/cwd.$n"
printf '%s' "$PATH" > "$here/path.$n"
verb=$4
if [ -f "$here/$verb.hang" ]; then
  sleep 300 &
  echo $! > "$here/grandchild"
  sleep 300
fi
[ -f "$here/$verb.out" ] && cat "$here/$verb.out"
[ -f "$here/$verb.err" ] && cat "$here/$verb.err" >&2
code=0
[ -f "$here/$verb.code" ] && code=$(cat "$here/$verb.code")
exit "$code"
)";

// A missing file reads as "", which lets calls() answer 0 and grandchild() nothing before the
// script has run.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWhole(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// The newly written file has no execute bit, so without 0755 the program could not be started.
FakeDocker::FakeDocker() : path_((dir_.path() / "docker").string()) {
    writeWhole(path_, kScript);
    std::filesystem::permissions(path_, std::filesystem::perms(0755), std::filesystem::perm_options::replace);
}

void FakeDocker::answer(const std::string& verb, const std::string& out, const std::string& err, int code) {
    writeWhole(dir_ / (verb + ".out"), out);
    writeWhole(dir_ / (verb + ".err"), err);
    writeWhole(dir_ / (verb + ".code"), std::to_string(code));
}

void FakeDocker::hang(const std::string& verb) { writeWhole(dir_ / (verb + ".hang"), ""); }

int FakeDocker::calls() const {
    const std::string count = readWhole(dir_ / "count");
    return count.empty() ? 0 : std::stoi(count);
}

// The script ends each argument with a NUL, so spaces, newlines and empty arguments survive:
// "a\0\0b\0" gives "a", "" and "b".
std::vector<std::string> FakeDocker::arguments(int n) const {
    const std::string bytes = readWhole(dir_ / ("call." + std::to_string(n)));
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\0') continue;
        args.push_back(bytes.substr(start, i - start));
        start = i + 1;
    }
    return args;
}

std::string FakeDocker::folderOf(int n) const {
    std::string folder = readWhole(dir_ / ("cwd." + std::to_string(n)));
    if (!folder.empty() && folder.back() == '\n') folder.pop_back();
    return folder;
}

std::string FakeDocker::pathOf(int n) const { return readWhole(dir_ / ("path." + std::to_string(n))); }

std::optional<int> FakeDocker::grandchild() const {
    const std::string pid = readWhole(dir_ / "grandchild");
    if (pid.empty()) return std::nullopt;
    return std::stoi(pid);
}

bool processIsGone(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name in parentheses may itself hold a ")", so the last one counts: in "12 (sh) Z
    // 1" it is at 6 and the state at 8.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Values go in unescaped, so a quote or backslash in them would break the JSON.
std::string psLine(const std::string& service, const std::string& state, const std::string& health, int exitCode,
                   int published, int target) {
    std::string publishers = "[]";
    if (published > 0)
        publishers = R"([{"URL":"0.0.0.0","TargetPort":)" + std::to_string(target) + R"(,"PublishedPort":)" +
                     std::to_string(published) + R"(,"Protocol":"tcp"},{"URL":"::","TargetPort":)" +
                     std::to_string(target) + R"(,"PublishedPort":)" + std::to_string(published) +
                     R"(,"Protocol":"tcp"}])";
    return R"({"Command":"\"docker-entrypoint.sh\"","ExitCode":)" + std::to_string(exitCode) + R"(,"Health":")" +
           health + R"(","ID":"4c1d","Image":"img","Name":"shop-)" + service + R"(-1","Project":"shop","Publishers":)" +
           publishers + R"(,"Service":")" + service + R"(","State":")" + state + R"(","Status":"Up 2 minutes"})" + "\n";
}

}  // namespace tolvan::testing
