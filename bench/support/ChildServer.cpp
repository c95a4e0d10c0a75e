/*
 * Runs a server as a child process for a bench and talks to it over loopback. A bench finds the
 * program, picks a free port, starts a ChildProcess with both and calls waitUntilServing() before
 * it measures. ChildProcess keeps its state in pid_: a positive number is a child not yet reaped,
 * and -1 means there is none, so running() and stop() can be called repeatedly.
 */
#include "bench/support/ChildServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tolvan::bench {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable string, and
    // the path is taken from it afterwards.
    std::string tmpl = (fs::temp_directory_path() / "tolvan-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

ScratchFolder::~ScratchFolder() {
    // Passing an error code keeps remove_all from throwing for file errors inside a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(std::vector<std::string> arguments, const fs::path& log) : log_(log) {
    // These pointers refer into `arguments`, which must not change before the exec. The first
    // argument has to be a path, because execv does not search PATH. If the exec fails, the child
    // exits with 127 and running() turns false.
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The bench could have died before prctl took effect, and then no death signal would come.
        // A changed parent shows that, so the child leaves by itself.
        if (::getppid() != parent) ::_exit(127);
        // The bench may run with SIGTERM blocked; the child must not inherit that.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The copies made by dup2 do not inherit O_CLOEXEC, so only they survive the exec. If the
        // log cannot be opened, the child keeps the bench's own output.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    // waitpid returns the pid only once the child has ended, and reaps it. The number is then
    // forgotten, because the system may give it to another process.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
}

void ChildProcess::stop() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    // This allows up to 200 * 50 ms, about 10 seconds, for an orderly end.
    for (int i = 0; i < 200 && running(); ++i) std::this_thread::sleep_for(50ms);
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows it can do without a
    // limit.
    if (running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

std::string ChildProcess::logTail() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

std::optional<fs::path> findProgram(const std::string& name, const std::vector<fs::path>& extra) {
    std::vector<fs::path> folders;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream in(path);
        for (std::string folder; std::getline(in, folder, ':');)
            if (!folder.empty()) folders.emplace_back(folder);
    }
    // The extra folders come after PATH, so a program found on PATH wins.
    folders.insert(folders.end(), extra.begin(), extra.end());
    for (const auto& folder : folders)
        if (::access((folder / name).c_str(), X_OK) == 0) return folder / name;
    return std::nullopt;
}

std::optional<fs::path> findTolvand() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // The path starts from the running binary and not from the working directory: /b/bench/x leads
    // to /b/daemon-cli/tolvand.
    const fs::path candidate = self.parent_path().parent_path() / "daemon-cli" / "tolvand";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    return std::nullopt;
}

std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in `address` is still 0, which asks the kernel to choose one; getsockname then
    // reads the choice back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot find a free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

std::optional<HttpAnswer> httpGet(std::uint16_t port, const std::string& target, const std::string& headers) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // "Connection: close" makes the server end the connection after its answer, and that end is
    // what stops the read loop below.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n" + headers + "\r\n";
    std::size_t sent = 0;
    while (sent < request.size()) {
        // Without MSG_NOSIGNAL, a server that closes early would raise SIGPIPE and could end the
        // bench.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string raw;
    char chunk[16384];
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) raw.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t headEnd = raw.find("\r\n\r\n");
    // In "HTTP/1.1 200" the status fills positions 9 to 11, so at least 12 bytes are needed. The
    // body is returned as it arrived, with no transfer coding undone.
    if (raw.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos || raw.size() < 12) return std::nullopt;
    return HttpAnswer{std::atoi(raw.substr(9, 3).c_str()), raw.substr(headEnd + 4)};
}

void waitUntilServing(ChildProcess& child, std::uint16_t port, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        // Checking the child first reports a failed start at once, with its log, instead of after
        // the full 20 seconds.
        if (!child.running()) throw std::runtime_error(what + " ended at start:\n" + child.logTail());
        // Any status will do, even 404, since it shows that the server answers HTTP.
        if (const auto answer = httpGet(port, "/health", {}); answer && answer->status > 0) return;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error(what + " did not answer on port " + std::to_string(port) + " within 20 s:\n" +
                             child.logTail());
}

ProcessStatus readProcessStatus(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    ProcessStatus status;
    for (std::string line; std::getline(in, line);) {
        std::stringstream words(line);
        std::string key;
        double value = 0;
        // "VmRSS: 20480 kB" gives 20480, stored as 20 MiB. Lines whose second word is text give a
        // value that is not used, and for an unreadable file the fields stay at -1.
        words >> key >> value;
        if (key == "Threads:") status.threads = value;
        if (key == "VmRSS:") status.residentMiB = value / 1024;  // kB
    }
    return status;
}

}  // namespace tolvan::bench
