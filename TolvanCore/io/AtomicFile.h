#pragma once
// Whole-file reads and writes for the data folder. Every store writes through
// writeFileAtomically, so a crash leaves either the old file or the new one,
// never half of each. Thread-safe (no shared state).

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

// A write that failed: thrown by writeFileAtomically and the box's other
// writes, with the errno of the step that failed, so a full disk can be told
// apart from a read's failure (a read over its cap also says EFBIG).
class WriteError : public std::system_error {
public:
    using std::system_error::system_error;
};

// The write found no room: the disk is full (ENOSPC), the user's quota is used
// up (EDQUOT) or the file would pass the process's size limit (EFBIG).
bool isNoRoom(const std::error_code& code);

// Writes `bytes` to a temporary file in the same folder, flushes it to disk,
// sets `mode` and renames it over `path`. Throws WriteError naming the step
// that failed; the old file is then untouched and no temporary file is left.
// The temporary name fits in a folder entry even beside a 255-byte name.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// Removes the temporary files that writeFileAtomically leaves behind when the
// process dies between making one and renaming it (".NAME.XXXXXX", the Xs
// letters and digits) from `folder`, not from its subfolders. Only regular
// files last changed before `changedBefore` go: a newer one may be a save that
// another process is still writing. Anything it cannot read or remove stays;
// a missing folder holds nothing. Returns how many files went.
std::size_t removeStaleTemporaryFiles(const std::filesystem::path& folder, Timestamp changedBefore);

// The whole file, or nothing when it does not exist. Throws std::system_error
// for other failures, and when the file is larger than `maxBytes` or is not a
// regular file.
std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20);

// Creates the folder and its missing parents; a folder it creates gets `mode`.
void ensureDirectory(const std::filesystem::path& path, mode_t mode = 0700);

}  // namespace tolvan
