#pragma once
// Whether a path lies on a file system stored on this computer, which is
// where inotify sees every change. The file index asks it before it sets up a
// change watcher for a root. Pure; any thread.

#include <string>

namespace tolvan {

// False only when statfs names a network or FUSE file system for the volume
// that holds `path`; a path that cannot be examined (missing, empty, not
// searchable) answers true, so that its root is still watched.
bool isLocalVolume(const std::string& path);

// The file-system test on its own, from statfs's f_type: false for network
// file systems (NFS, SMB/CIFS, AFS, Coda, NCP, 9P, Ceph, Lustre, GFS2, ...)
// and FUSE, whose changes may come from elsewhere.
bool isLocalFileSystemType(unsigned long type);

}  // namespace tolvan
