#include "TolvanDaemon/git/IgnoredFileCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/io/WriteAll.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/fs/Beneath.h"

namespace tolvan {

std::optional<std::int64_t> IgnoredFileCopy::plainFileSize(const std::filesystem::path& root, std::string_view path) {
    const std::vector<std::string_view> parts = gitText::pieces(path, '/');
    if (parts.empty()) return std::nullopt;
    std::string current = root.string();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        current += '/';
        current += parts[i];
        struct stat info {};
        // lstat: a link at any step is a link, never what it points to.
        if (::lstat(current.c_str(), &info) != 0) return std::nullopt;
        const bool last = i + 1 == parts.size();
        if (!last && !S_ISDIR(info.st_mode)) return std::nullopt;
        if (last && !S_ISREG(info.st_mode)) return std::nullopt;
        if (last) return static_cast<std::int64_t>(info.st_size);
    }
    return std::nullopt;
}

bool IgnoredFileCopy::isAbsent(const std::filesystem::path& root, std::string_view path) {
    const std::string full = root.string() + "/" + std::string(path);
    struct stat info {};
    return ::lstat(full.c_str(), &info) != 0 && errno == ENOENT;
}

void IgnoredFileCopy::copyPlainFile(const std::filesystem::path& from, const std::filesystem::path& to,
                                    std::string_view path) {
    Beneath source = Beneath::open(from, path);
    struct stat info {};
    // The opener reads with O_NONBLOCK, so a FIFO planted here has not
    // stalled us; it is refused now by its type.
    if (::fstat(source.fd(), &info) != 0 || !S_ISREG(info.st_mode)) throw DaemonError::invalid("not a plain file");
    if (info.st_size > kMaxBytes) throw DaemonError::tooLarge("over 5 MB");

    const auto size = static_cast<std::size_t>(info.st_size);
    const BoundedRead read = readUpTo(source.fd(), size, size);
    if (read.bytes.size() < size) throw DaemonError::invalid("it changed while it was read");
    const std::string& bytes = read.bytes;

    Beneath target = Beneath::create(to, path, info.st_mode & 0777);
    const bool written = writeAll(target.fd(), std::string_view(bytes.data(), size));
    // Closing the file is part of writing it: a failed close can lose data.
    const int fd = target.releaseFile();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        target.undo();
        throw DaemonError::invalid("it could not be written");
    }
}

}  // namespace tolvan
