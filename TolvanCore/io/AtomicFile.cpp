#include "TolvanCore/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/io/WriteAll.h"

namespace tolvan {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int err = errno) {
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

[[noreturn]] void failWrite(const std::string& what, const std::filesystem::path& path, int err = errno) {
    throw WriteError(err, std::generic_category(), what + " " + path.string());
}

// "." + the target's name + ".XXXXXX", the name cut (at a character's start)
// so the whole stays within a folder entry's 255 bytes.
std::string temporaryName(const std::string& name) {
    constexpr std::size_t kMaxEntry = 255;
    constexpr std::size_t kAround = 1 + 1 + 6;
    std::size_t keep = std::min(name.size(), kMaxEntry - kAround);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + ".XXXXXX";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The name writeFileAtomically gives its temporary file: "." + the target's
// name + "." + the six letters or digits mkostemp puts in place of XXXXXX.
bool isTemporaryName(std::string_view name) {
    constexpr std::size_t kRandom = 6;
    if (name.size() < 1 + 1 + 1 + kRandom || name.front() != '.') return false;
    if (name[name.size() - kRandom - 1] != '.') return false;
    return std::all_of(name.end() - kRandom, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

bool isNoRoom(const std::error_code& code) {
    // Both categories carry errno values on Linux; EDQUOT has no portable name.
    if (code.category() != std::generic_category() && code.category() != std::system_category()) return false;
    return code.value() == ENOSPC || code.value() == EDQUOT || code.value() == EFBIG;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string tmpl = (folder / temporaryName(path.filename().string())).string();
    Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (fd.get() < 0) failWrite("cannot create a temporary file beside", path);
    const std::filesystem::path tmp = tmpl;
    auto discard = [&](const std::string& what) {
        const int err = errno;
        ::unlink(tmp.c_str());
        failWrite(what, path, err);
    };
    if (::fchmod(fd.get(), mode) != 0) discard("cannot set the mode of");
    if (!writeAll(fd.get(), bytes)) discard("cannot write");
    if (::fsync(fd.get()) != 0) discard("cannot flush");
    if (::close(fd.release()) != 0) discard("cannot close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) discard("cannot replace");
    // The rename itself must reach the disk too, or a crash can bring the old file back.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::size_t maxBytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("cannot open", path);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail("cannot read the size of", path);
    if (!S_ISREG(st.st_mode)) fail("not a regular file:", path, EINVAL);
    if (static_cast<std::size_t>(st.st_size) > maxBytes) fail("file too large:", path, EFBIG);
    // Sized from the status; reading goes on past it for a file that grew meanwhile.
    BoundedRead read = readUpTo(fd.get(), maxBytes + 1, static_cast<std::size_t>(st.st_size));
    if (read.error != 0) fail("cannot read", path, read.error);
    if (read.bytes.size() > maxBytes) fail("file too large:", path, EFBIG);
    return std::move(read.bytes);
}

void ensureDirectory(const std::filesystem::path& path, mode_t mode) {
    if (path.empty()) return;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) fail("not a folder:", path, ENOTDIR);
        return;
    }
    if (path.has_parent_path() && path.parent_path() != path) ensureDirectory(path.parent_path(), mode);
    if (::mkdir(path.c_str(), mode) != 0) {
        if (errno != EEXIST) fail("cannot create the folder", path);
        return;  // another process made it meanwhile
    }
    // The umask may have taken bits away (or, for 0700, left none for the
    // owner); the folder gets the mode asked for, whatever the umask.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fail("cannot open the new folder", path);
    const int changed = ::fchmod(fd, mode);
    const int error = errno;
    ::close(fd);
    if (changed != 0) fail("cannot set the mode of", path, error);
}

std::size_t removeStaleTemporaryFiles(const std::filesystem::path& folder, Timestamp changedBefore) {
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (!isTemporaryName(path.filename().native())) continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::int64_t changedMillis =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
        if (changedMillis >= changedBefore.millisSinceEpoch) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace tolvan
