#include "TolvanCore/io/LocalVolume.h"

#include <sys/vfs.h>

#include <algorithm>
#include <iterator>

namespace tolvan {
namespace {

// f_type magic numbers of the remote and user-space file systems; the
// kernel headers do not list all of them.
constexpr unsigned long kRemoteTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x564C,      // NCP
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x0BD00BD0,  // Lustre
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
    0x65735546,  // FUSE (sshfs, rclone, GlusterFS, ...)
};

}  // namespace

bool isLocalFileSystemType(unsigned long type) {
    return std::find(std::begin(kRemoteTypes), std::end(kRemoteTypes), type) == std::end(kRemoteTypes);
}

std::optional<bool> isLocalVolume(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return std::nullopt;
    return isLocalFileSystemType(static_cast<unsigned long>(info.f_type));
}

}  // namespace tolvan
