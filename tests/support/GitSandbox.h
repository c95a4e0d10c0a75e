#pragma once
// A throwaway world for tests that run the real git: a temporary folder with
// its own HOME and XDG_CONFIG_HOME and the system configuration off, so no
// setting of the machine or the user shapes git's output, and fixed names
// and dates, so hashes come out the same on every run.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"

namespace tolvan::testing {

class GitSandbox {
public:
    struct Result {
        int exitCode = -1;  // -1 when a signal ended git
        std::string out;
        std::string err;
    };

    GitSandbox();

    const std::filesystem::path& root() const { return temp_.path(); }

    // Runs /usr/bin/git with `args` in `folder`, feeding `input` on standard
    // input. Never throws for git's own failure: the exit code tells.
    Result run(const std::filesystem::path& folder, const std::vector<std::string>& args,
               std::string_view input = {}) const;
    // The same, recording a test failure (with git's message) unless git
    // exits with 0; answers standard output.
    std::string git(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    std::string_view input = {}) const;

    // A new repository `name` under root() on the branch main.
    std::filesystem::path makeRepo(const std::string& name) const;
    // Writes `text` to `folder`/`relative`, making folders as needed.
    static void write(const std::filesystem::path& folder, const std::string& relative, std::string_view text);

private:
    TempDir temp_;
};

}  // namespace tolvan::testing
