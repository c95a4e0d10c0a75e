#pragma once
// Opens a file strictly beneath a worktree's folder: every folder on the way
// and the file itself are opened relative to the one before without following
// a symbolic link, so a link planted anywhere in the path cannot lead the box
// outside the worktree. The value owns its descriptors; move-only, one thread
// at a time.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

class Beneath {
public:
    // Opens `path` (relative, "/"-separated) below `root` for reading:
    // read-only and non-blocking, so a FIFO cannot stall the caller. Throws
    // DaemonError: notFound "the worktree is gone" when the root cannot be
    // opened as a folder; invalid "empty path", "invalid path: <path>" for "."
    // or ".." pieces, "<piece> is a link or not a folder", "it is a link", or
    // the system's text for another failure.
    static Beneath open(const std::filesystem::path& root, std::string_view path);

    Beneath(Beneath&& other) noexcept;
    Beneath& operator=(Beneath&& other) noexcept;
    Beneath(const Beneath&) = delete;
    Beneath& operator=(const Beneath&) = delete;
    ~Beneath() { close(); }

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    // Closes the file and every folder held for it; calling it again does nothing.
    void close();

private:
    Beneath() = default;

    std::vector<int> dirs_;  // from the root down to the folder that holds the file
    std::string name_;       // the path's last component
    int fd_ = -1;
};

}  // namespace tolvan
