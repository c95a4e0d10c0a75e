#pragma once
// One open file descriptor that closes itself when the handle goes away, so
// each descriptor the box keeps for a child's pipe is closed exactly once.
// Move-only; one owner at a time.

#include <cstdint>
#include <string>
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

    // The file's first `bytes` bytes into `into` (resized to them), read
    // again after a short read or a signal. False when the file ended sooner
    // or a read failed.
    bool readFirst(std::uint64_t bytes, std::string& into) const;

private:
    int fd_ = -1;
};

}  // namespace tolvan
