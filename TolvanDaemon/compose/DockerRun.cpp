#include "TolvanDaemon/compose/DockerRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>

#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/process/ExitNotice.h"
#include "TolvanDaemon/process/ProcessExitWatch.h"
#include "TolvanDaemon/process/Spawn.h"

namespace tolvan {
namespace {

using DockerClock = std::chrono::steady_clock;

void makeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Reads what the pipe holds now; false at its end. A chunk is kept whole
// while less than `limit` is held, and dropped after, so docker never stalls
// on a full pipe.
bool drainInto(FileHandle& pipe, std::string& kept, std::size_t limit) {
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(pipe.fd(), buffer.data(), buffer.size());
        if (n > 0) {
            if (kept.size() < limit) kept.append(buffer.data(), static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        pipe.close();
        return false;
    }
}

}  // namespace

DockerRun::Result DockerRun::run(const std::string& docker, const std::vector<std::string>& args,
                                 const std::filesystem::path& folder, const Environment& environment,
                                 std::chrono::milliseconds timeLimit) {
    Result result;
    Spawn::Options options;
    options.folder = folder;
    options.environment = environment;
    options.pipeOutput = true;
    options.pipeErrors = true;
    options.newProcessGroup = true;
    Spawn::Result spawned;
    try {
        spawned = Spawn::run(docker, args, options);
    } catch (const std::exception& failure) {
        result.code = -1;
        result.stderr = withValidUtf8(docker + " did not start: " + failure.what());
        return result;
    }
    const std::shared_ptr<Child> child = spawned.child;
    auto notice = std::make_shared<ExitNotice>();
    try {
        if (notice->fd() < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
        // The watch kills the whole group when the limit passes.
        watchProcessExit(
            child, [notice](ExitStatus status) { notice->post(status); }, timeLimit);
    } catch (const std::exception& failure) {
        {
            auto lock = child->lock();
            if (!child->isReapedLocked()) ::kill(-child->pid(), SIGKILL);
        }
        child->reap(true);
        result.code = -1;
        result.stderr = withValidUtf8(docker + " did not start: " + failure.what());
        return result;
    }

    FileHandle& out = spawned.output;
    FileHandle& err = spawned.errors;
    makeNonBlocking(out.fd());
    makeNonBlocking(err.fd());
    std::optional<ExitStatus> exit;
    std::optional<DockerClock::time_point> giveUpAt;
    while (!exit || out || err) {
        std::array<pollfd, 3> fds{};
        nfds_t count = 0;
        if (out) fds[count++] = {out.fd(), POLLIN, 0};
        if (err) fds[count++] = {err.fd(), POLLIN, 0};
        if (!exit) fds[count++] = {notice->fd(), POLLIN, 0};
        int wait = -1;
        if (giveUpAt) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUpAt - DockerClock::now()).count();
            if (left <= 0) break;
            wait = static_cast<int>(left);
        }
        const int ready = ::poll(fds.data(), count, wait);
        if (ready < 0 && errno != EINTR) break;
        if (out) drainInto(out, result.stdout, kMaxOutput);
        if (err) drainInto(err, result.stderr, kMaxErrors);
        if (!exit) {
            exit = notice->take();
            if (exit) giveUpAt = DockerClock::now() + kDrainAfterExit;
        }
    }
    result.code = exit ? exit->code : -1;
    result.timedOut = exit && exit->timedOut;
    result.stderr = withValidUtf8(result.stderr);
    return result;
}

}  // namespace tolvan
