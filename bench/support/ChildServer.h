#pragma once
// What the benches that start the real tolvand (or a peer server) share: a
// scratch folder, a child process with its log, the tolvand of the same
// build, a free loopback port and a plain HTTP GET.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::bench {

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A program run in the background with its output in a log file; ended with
// SIGTERM when the value goes, and by the kernel if the bench dies first.
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, const std::filesystem::path& log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void stop();
    // The last 2000 bytes of its output.
    std::string logTail() const;

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
};

// The program on PATH or in one of `extra`.
std::optional<std::filesystem::path> findProgram(const std::string& name,
                                                 const std::vector<std::filesystem::path>& extra = {});

// tolvand of this build: the bench programs land in <build>/bench, the daemon
// in <build>/daemon-cli.
std::optional<std::filesystem::path> findTolvand();

// A port nobody listens on now. Another program could take it before the
// server binds it; the start then fails loudly, which is fine for a bench.
std::uint16_t freeLoopbackPort();

struct HttpAnswer {
    int status = 0;
    std::string body;
};

// One GET on its own connection, read to the end; none when nobody answers.
// `headers` are whole lines, each ending in CRLF.
std::optional<HttpAnswer> httpGet(std::uint16_t port, const std::string& target, const std::string& headers);

// A running process's thread count and resident memory, from /proc; -1 for
// what cannot be read.
struct ProcessStatus {
    double threads = -1;
    double residentMiB = -1;
};
ProcessStatus readProcessStatus(pid_t pid);

// Waits until the server answers GET /health, or throws with its log.
void waitUntilServing(ChildProcess& child, std::uint16_t port, const std::string& what);

}  // namespace tolvan::bench
