/*
 * Turns one stat call into a value whose fields are compared to tell whether a file changed.
 */
#include "TolvanDaemon/git/ConfigFileStamp.h"

#include <sys/stat.h>

namespace tolvan {

ConfigFileStamp ConfigFileStamp::of(const std::string& path) {
    ConfigFileStamp stamp;
    stamp.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    // A folder keeps zero size and times, so files added inside it do not alter its stamp.
    if (S_ISREG(st.st_mode)) {
        stamp.size = static_cast<std::int64_t>(st.st_size);
        stamp.mtime = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
        stamp.ctime = static_cast<double>(st.st_ctim.tv_sec) + static_cast<double>(st.st_ctim.tv_nsec) / 1e9;
    }
    return stamp;
}

}  // namespace tolvan
