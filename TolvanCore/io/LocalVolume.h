#pragma once
// Whether a path lies on a local file system: network file systems (NFS,
// SMB/CIFS, AFS, Coda, NCP, 9P, Ceph, Lustre, GFS2, OCFS2) and FUSE mounts are
// not local, since change events there are unreliable (inotify sees only this
// computer's changes) and reads may block. Reads the file system; any thread.

#include <optional>
#include <string>

namespace tolvan {

// None when the file system cannot be examined (missing, empty or not
// searchable path); callers that watch folders treat that as local.
std::optional<bool> isLocalVolume(const std::string& path);

// The file-system test on its own, from statfs's f_type.
bool isLocalFileSystemType(unsigned long type);

}  // namespace tolvan
