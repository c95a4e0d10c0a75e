#pragma once
// Whether a path lies on a local file system: network file systems (NFS,
// SMB/CIFS, AFS, Coda, 9P, Ceph, NCP) and FUSE mounts are not local, since
// change events there are unreliable and reads may block. Reads the file
// system; any thread.

#include <optional>
#include <string>

namespace tolvan {

// None when the file system cannot be examined.
std::optional<bool> isLocalVolume(const std::string& path);

}  // namespace tolvan
