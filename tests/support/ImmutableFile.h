#pragma once
// Marks a file or folder immutable (chattr +i) for as long as the value
// lives: the kernel then refuses every change to it with EPERM, root's too —
// creating a file in the folder, renaming over the file, writing it. Needs
// root and a file system with the flag (ext4, xfs, btrfs; not tmpfs):
// marked() says whether it worked, and a test skips without it.

#include <filesystem>

namespace tolvan::testing {

class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool marked() const { return marked_; }

private:
    bool setFlag(bool on) const;

    std::filesystem::path path_;
    bool marked_ = false;
};

}  // namespace tolvan::testing
