#pragma once
// A stand-in for the docker program: a small shell script in a fresh folder
// that records each call (its arguments, folder and PATH) and answers from
// files that the test writes per compose sub-command ("ps", "up", "stop",
// "restart", "exec"): standard output, standard error, exit code, or a hang
// that also leaves a grandchild holding the pipes. No docker daemon needed.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace tolvan::testing {

class FakeDocker {
public:
    FakeDocker();

    const std::string& path() const { return path_; }
    const std::filesystem::path& folder() const { return dir_.path(); }

    // How the next calls of `verb` answer.
    void answer(const std::string& verb, const std::string& out, const std::string& err = {}, int code = 0);
    // `verb` starts a grandchild that holds the pipes, then never ends.
    void hang(const std::string& verb);

    int calls() const;
    // The arguments of call `n` (from 1), without the program.
    std::vector<std::string> arguments(int n) const;
    std::string folderOf(int n) const;
    std::string pathOf(int n) const;
    // The pid of the grandchild of the last hanging call.
    std::optional<int> grandchild() const;

private:
    TempDir dir_;
    std::string path_;
};

// Whether the process is gone (absent or a zombie not yet collected).
bool processIsGone(int pid);

// docker compose v2 "ps --format json" lines.
std::string psLine(const std::string& service, const std::string& state, const std::string& health = "",
                   int exitCode = 0, int published = 0, int target = 0);

}  // namespace tolvan::testing
