#pragma once
// One run of a program for a program test: standard input through a pipe (or
// from /dev/null), standard output read line by line, standard error into a
// file. The test's own TOLVAN_SOCKET and TOLVAN_AGENT_SOCKET are not passed
// on, so they cannot steer the program. Killed when destroyed.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::testing {

class ChildProgram {
public:
    enum class Input { None, Pipe };

    // With `fileSizeLimit`, the program starts under that RLIMIT_FSIZE (in
    // bytes, as `ulimit -f` sets it) with SIGXFSZ at its default, so what it
    // does past the limit is its own doing.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& errorFile, Input input = Input::None,
                 std::optional<std::uint64_t> fileSizeLimit = std::nullopt);
    ~ChildProgram();
    ChildProgram(ChildProgram&& other) noexcept;
    ChildProgram& operator=(ChildProgram&&) = delete;

    pid_t pid() const { return pid_; }

    // Writes the line and a line feed to standard input (Input::Pipe only).
    void send(const std::string& line);
    void closeInput();

    // The next line of standard output without its line feed; a last line
    // without one as it is; none at the end. Throws when the program writes
    // nothing for a minute: only a hang gets there.
    std::optional<std::string> line();
    // Lines up to and including the first that starts with `prefix`.
    std::vector<std::string> linesThrough(std::string_view prefix);
    // The rest of standard output.
    std::string rest();

    // The exit status; -1 when a signal ended the program.
    int wait();

private:
    bool readMore();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace tolvan::testing
