#pragma once
// One open file descriptor that closes itself when the handle goes away, so
// each descriptor the box keeps for a child's pipe is closed exactly once.
// Move-only; one owner at a time.

#include <utility>

namespace tolvan {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes now; a closed handle stays closed.
    void close();

private:
    int fd_ = -1;
};

}  // namespace tolvan
