#pragma once
// A small tmpfs mounted on a fresh folder, so a store can be put on a disk
// that fills to its last byte: its writes then fail with ENOSPC as on a real
// full disk. Mounting needs root; mounted() says whether it worked, and a
// test skips without it. Unmounted and removed when the value goes away.

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

namespace tolvan::testing {

class FullDisk {
public:
    explicit FullDisk(std::size_t bytes = 1u << 20);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& sub) const { return path_ / sub; }

    // Writes a filler file until the disk takes not one byte more.
    void fill();
    // Removes the filler: the disk has room again.
    void free();

    // The names in `folder` (the filler's left out), to show what a failed
    // write left behind.
    std::set<std::string> namesIn(const std::filesystem::path& folder) const;

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

}  // namespace tolvan::testing
