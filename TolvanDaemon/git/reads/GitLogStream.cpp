#include "TolvanDaemon/git/reads/GitLogStream.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/git/GitRunner.h"
#include "TolvanDaemon/process/ProcessExitWatch.h"

namespace tolvan {
namespace {

// Room for git to print more than a page ahead while the last page is sent.
constexpr int kPipeBytes = 1 << 20;
constexpr std::size_t kReadBytes = 256 * 1024;

}  // namespace

GitLogStream::GitLogStream(const GitRunner& runner, const std::vector<std::string>& args, std::size_t position)
    : position_(position) {
    GitRunner::Started started = runner.start(args);
    child_ = std::move(started.child);
    output_ = std::move(started.output);
    ::fcntl(output_.fd(), F_SETPIPE_SZ, kPipeBytes);  // the system's own size when refused
    try {
        // The watch collects the process, and ends it once its time is up.
        watchProcessExit(
            child_, [](ExitStatus) {}, kLifetime);
    } catch (...) {
        child_->signal(SIGKILL, true);
        child_->reap(true);
        throw;
    }
}

GitLogStream::~GitLogStream() {
    // Unread output is never wanted; the watch collects what is ended here.
    child_->signal(SIGKILL, true);
}

std::vector<GitCommit> GitLogStream::next(std::size_t count) {
    std::size_t records = 0;
    std::size_t cut = 0;  // where the last whole record ends
    std::size_t scanned = 0;
    for (;;) {
        while (records < count) {
            const void* end = scanned < pending_.size()
                                  ? std::memchr(pending_.data() + scanned, '\x1e', pending_.size() - scanned)
                                  : nullptr;
            if (end == nullptr) {
                scanned = pending_.size();
                break;
            }
            cut = scanned = static_cast<std::size_t>(static_cast<const char*>(end) - pending_.data()) + 1;
            ++records;
        }
        if (records == count || ended_) break;
        if (!buffer_) buffer_.reset(new char[kReadBytes]);
        ssize_t n = 0;
        do {
            n = ::read(output_.fd(), buffer_.get(), kReadBytes);
        } while (n < 0 && errno == EINTR);
        // The end of the log, git gone, or the time up: what is whole counts.
        if (n <= 0) ended_ = true;
        else pending_.append(buffer_.get(), static_cast<std::size_t>(n));
    }
    std::vector<GitCommit> commits = GitLogFormat::parse(withValidUtf8(std::string_view(pending_).substr(0, cut)));
    pending_.erase(0, cut);
    position_ += commits.size();
    return commits;
}

}  // namespace tolvan
