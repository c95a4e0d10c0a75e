#include "TolvanDaemon/fs/Beneath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "TolvanDaemon/box/DaemonError.h"

namespace tolvan {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

template <class Call>
int retryingInterrupts(Call call) {
    int fd;
    do {
        fd = call();
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::vector<std::string> pieces(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) out.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

Beneath Beneath::open(const std::filesystem::path& root, std::string_view path) {
    Beneath b;
    const std::vector<std::string> parts = pieces(path);
    if (parts.empty()) throw DaemonError::invalid("empty path");
    // openat would take ".." up and out of the worktree; a NUL would cut the name short.
    for (const std::string& part : parts)
        if (part == "." || part == ".." || part.find('\0') != std::string::npos)
            throw DaemonError::invalid("invalid path: " + std::string(path));
    b.name_ = parts.back();

    const int top = retryingInterrupts([&] { return ::open(root.c_str(), kFolderFlags); });
    if (top < 0) throw DaemonError::notFound("the worktree is gone");
    b.dirs_.push_back(top);

    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const int dir = retryingInterrupts([&] { return ::openat(b.dirs_.back(), parts[i].c_str(), kFolderFlags); });
        if (dir < 0) throw DaemonError::invalid(parts[i] + " is a link or not a folder");  // b closes what it holds
        b.dirs_.push_back(dir);
    }

    b.fd_ = retryingInterrupts([&] { return ::openat(b.dirs_.back(), b.name_.c_str(), kReadFlags); });
    if (b.fd_ < 0) {
        const int error = errno;
        if (error == ELOOP) throw DaemonError::invalid("it is a link");
        throw DaemonError::invalid(std::strerror(error));
    }
    return b;
}

Beneath::Beneath(Beneath&& other) noexcept
    : dirs_(std::exchange(other.dirs_, {})), name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)) {}

Beneath& Beneath::operator=(Beneath&& other) noexcept {
    if (this != &other) {
        close();
        dirs_ = std::exchange(other.dirs_, {});
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Beneath::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (int dir : dirs_) ::close(dir);
    dirs_.clear();
}

}  // namespace tolvan
