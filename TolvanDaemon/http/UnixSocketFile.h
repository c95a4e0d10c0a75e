#pragma once
// The file of a listening unix socket: made ready before the bind, made
// private after it, removed when the listener ends. Plain POSIX calls.

#include <sys/types.h>

#include <filesystem>

namespace tolvan {

class UnixSocketFile {
public:
    // Before the bind: checks the path fits a socket address, creates the
    // folder (0700) when missing, and removes a socket file that an earlier
    // run left behind. Only a socket nobody answers on is removed; a live one,
    // or any other kind of file, is refused, so that one box cannot take over
    // another's socket or delete a user's file. Throws std::system_error.
    static void prepare(const std::filesystem::path& path);

    // After the bind: sets the file to 0600 and remembers which file it is.
    static UnixSocketFile claim(const std::filesystem::path& path);

    // Removes the file unless another listener has replaced it meanwhile.
    void remove() const;

private:
    UnixSocketFile(std::filesystem::path path, ino_t inode) : path_(std::move(path)), inode_(inode) {}
    std::filesystem::path path_;
    ino_t inode_;
};

}  // namespace tolvan
