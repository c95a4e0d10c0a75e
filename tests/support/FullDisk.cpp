/*
 * Mounts a size-limited tmpfs on a folder fresh from mkdtemp and uses it up through one filler
 * file, which free() unlinks to give the room back. A failed mount does not throw but leaves an
 * ordinary folder, so mounted() must be checked before fill(), which would otherwise write to the
 * disk holding the temporary folder.
 */
#include "tests/support/FullDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tolvan::testing {
namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

FullDisk::FullDisk(std::size_t bytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvan-disk-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = tmpl;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

FullDisk::~FullDisk() {
    // Has to precede remove_all, which cannot delete a mount point. MNT_DETACH lets it succeed
    // even while files are still open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void FullDisk::fill() {
    const int fd = ::open((path_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "open the filler");
    const std::string block(64 * 1024, 'f');
    // Large blocks first, then single bytes for the last page's room.
    for (std::size_t size : {block.size(), std::size_t{4096}, std::size_t{1}}) {
        // Repeats one size until write() fails or takes nothing, then goes on to the next smaller
        // one.
        while (::write(fd, block.data(), size) > 0) {}
    }
    ::close(fd);
}

void FullDisk::free() { ::unlink((path_ / kFiller).c_str()); }

std::set<std::string> FullDisk::namesIn(const std::filesystem::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != kFiller) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace tolvan::testing
