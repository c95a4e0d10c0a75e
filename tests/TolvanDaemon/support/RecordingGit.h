#pragma once
// The real git behind a recorder: for its lifetime the box runs a script that
// writes down every argument list it is given and then hands them to
// /usr/bin/git, so a test sees exactly what the box asked git, in order, and
// still gets git's real answers. Before a command's word a script line can
// take over (see `override`).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace tolvan::testing {

class FakeGit;

class RecordingGit {
public:
    // `prelude` is shell text run before git is called, with "$@" the
    // arguments (for instance to answer one command differently).
    explicit RecordingGit(const std::string& prelude = "");
    ~RecordingGit();
    RecordingGit(const RecordingGit&) = delete;
    RecordingGit& operator=(const RecordingGit&) = delete;

    // Every run so far, oldest first, without the "-C <folder>" and "-c
    // <item>" pairs the runner puts in front; "--version" runs are left out.
    std::vector<std::vector<std::string>> calls() const;
    // Runs whose first argument after those pairs (skipping
    // "--literal-pathspecs") is `command`.
    std::vector<std::vector<std::string>> calls(const std::string& command) const;
    // The folder of each run, in the order of calls().
    std::vector<std::string> folders() const;
    void clear();

private:
    struct Run {
        std::string folder;
        std::vector<std::string> args;
    };
    std::vector<Run> runs() const;

    TempDir dir_;
    std::filesystem::path log_;
    std::unique_ptr<FakeGit> fake_;
};

}  // namespace tolvan::testing
