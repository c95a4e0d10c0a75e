#include "TolvanCore/io/LocalVolume.h"

#include <sys/vfs.h>

#include <array>
#include <cstdint>

namespace tolvan {

std::optional<bool> isLocalVolume(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0) return std::nullopt;
    constexpr std::array<std::uint32_t, 11> kRemote = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x65735546,  // FUSE
        0x73757245,  // Coda
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x01021997,  // 9P
        0x00C36400,  // Ceph
        0x564C,      // NCP
    };
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    for (std::uint32_t remote : kRemote) {
        if (type == remote) return false;
    }
    return true;
}

}  // namespace tolvan
