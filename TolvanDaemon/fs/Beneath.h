#pragma once
// Opens a file strictly beneath a worktree's folder: every folder on the way
// and the file itself are opened relative to the one before without following
// a symbolic link, so a link planted anywhere in the path cannot lead the box
// outside the worktree. The value owns its descriptors; move-only, one thread
// at a time.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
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

    // Creates `path` below `root` as a new file with the permission bits
    // `mode`, making the missing folders on the way (0755). The create is
    // exclusive: an existing entry is conflict "it exists in the worktree
    // now, not overwritten"; a folder that cannot be made is invalid
    // "<piece> could not be made: <reason>". On any failure the file and
    // the folders it made are taken back before the error leaves.
    static Beneath create(const std::filesystem::path& root, std::string_view path, unsigned mode);

    // Takes back what create() made: closes the file, removes it and then
    // the folders it made, newest first, each only while it is empty. The
    // folders stay open until close().
    void undo();

    Beneath(Beneath&& other) noexcept;
    Beneath& operator=(Beneath&& other) noexcept;
    Beneath(const Beneath&) = delete;
    Beneath& operator=(const Beneath&) = delete;
    ~Beneath() { close(); }

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    // Hands the file's descriptor to the caller, who closes it (a write
    // checks its close); undo() can still take a created file back.
    int releaseFile() { return std::exchange(fd_, -1); }

    // Closes the file and every folder held for it; calling it again does nothing.
    void close();

private:
    Beneath() = default;

    static Beneath walk(const std::filesystem::path& root, std::string_view path, bool creating);

    struct Made {
        std::size_t at;  // index in dirs_ of the folder it was made in
        std::string name;
    };

    std::vector<int> dirs_;   // from the root down to the folder that holds the file
    std::vector<Made> made_;  // folders this opener made, in order
    std::string name_;        // the path's last component
    bool createdFile_ = false;
    int fd_ = -1;
};

}  // namespace tolvan
