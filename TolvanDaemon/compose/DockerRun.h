#pragma once
// One bounded run of the docker program: started through the box's one
// spawn routine in a process group of its own, its standard output and error
// collected up to fixed limits, its exit learned through the process-exit
// watch. A run that outlives its time limit is killed with its whole process
// group (compose starts helpers that would otherwise keep the pipes open).
// Blocking; any thread; runs share nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tolvan {

struct DockerRun {
    using Environment = std::map<std::string, std::string>;

    static constexpr std::size_t kMaxOutput = 8u << 20;
    static constexpr std::size_t kMaxErrors = 64u << 10;
    // After docker exits, what it started may still hold the pipes open.
    static constexpr std::chrono::milliseconds kDrainAfterExit{500};

    struct Result {
        int code = 0;        // exit status, or the signal's number; -1 when docker did not start
        std::string stdout;  // bytes, as collected
        std::string stderr;  // as collected, made valid UTF-8
        bool timedOut = false;
        bool operator==(const Result&) const = default;
    };

    // Never throws: a start failure, a time-out and an error exit are all in
    // the result.
    static Result run(const std::string& docker, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, const Environment& environment,
                      std::chrono::milliseconds timeLimit);
};

}  // namespace tolvan
