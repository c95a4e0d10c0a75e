#pragma once
// The one way the box starts a program: posix_spawn with the child's standard
// streams wired to pipes or to /dev/null, every other descriptor of the box
// closed in the child, the signal mask emptied and every signal at its
// default, and (as every caller asks) a process group of its own so a time
// limit can end the child together with what it started. Stateless; any
// thread. The child's exit is learned through the process-exit watch or
// Child::reap.

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/process/Child.h"

namespace tolvan {

struct Spawn {
    using Environment = std::map<std::string, std::string>;

    struct Options {
        std::optional<std::filesystem::path> folder;  // none: the box's current folder
        std::optional<Environment> environment;       // none: the box's own; a map replaces it whole
        bool pipeInput = false;                       // else /dev/null
        bool pipeOutput = true;                       // else /dev/null
        bool pipeErrors = false;                      // else /dev/null
        bool newProcessGroup = true;
        // A session of its own: the child has no controlling terminal, so
        // nothing it starts (ssh, a credential prompt) can ask on the user's
        // terminal. The child leads its own process group as well.
        bool newSession = false;
        // Runs the program under this RunKeeper program, which ends every
        // descendant of the program on a stop (see RunKeeper). Used only
        // when it can be run; the program is then checked here, so one that
        // cannot start still fails the call.
        std::optional<std::filesystem::path> keeper;
    };

    // The box's ends of the piped streams; the others are empty handles.
    struct Result {
        std::shared_ptr<Child> child;
        FileHandle input;
        FileHandle output;
        FileHandle errors;
        bool kept = false;  // the child is the program's keeper
    };

    // A pipe, file action, attribute or posix_spawn call failed: no process
    // was started and every descriptor of the call is closed.
    class Failure : public std::exception {
    public:
        Failure(std::string path, int code);
        const std::string& path() const { return path_; }
        int code() const { return code_; }
        // The system's message for the code and the path in parentheses:
        // "No such file or directory (/usr/bin/nothing)".
        const char* what() const noexcept override { return text_.c_str(); }

    private:
        std::string path_;
        int code_;
        std::string text_;
    };

    struct PipeRead {
        std::string bytes;
        bool atEnd = false;
    };

    // Starts `path` (used as given, never looked up in PATH) with `args`
    // after it; argument 0 is the path itself. Throws Failure.
    static Result run(const std::string& path, const std::vector<std::string>& args, const Options& options);

    // What the descriptor holds right now, read without waiting (the
    // descriptor is switched to non-blocking), up to 16 MiB.
    static PipeRead readPipe(int fd);

    // The argument vector that enters `folder` through /bin/sh and then
    // replaces the shell with the program, for when the change-directory
    // action cannot be used. The program keeps its own path as argument 0.
    static std::vector<std::string> throughShell(const std::filesystem::path& folder, const std::string& path,
                                                 const std::vector<std::string>& args);

    // The box's own environment as a map, read now.
    static Environment processEnvironment();
};

}  // namespace tolvan
