/*
 * Checks a path purely as text, without touching the disk, so links are not detected here.
 */
#include "TolvanDaemon/fs/RelativePath.h"

#include <string>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"

namespace tolvan {

void checkRelativePath(std::string_view path) {
    bool bad =
        path.starts_with('/') || path.find('\0') != std::string_view::npos || path.find('\n') != std::string_view::npos;
    std::size_t start = 0;
    while (!bad && start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Whole components are compared, so "a/../b" is refused but "a..b" passes, as does an
        // empty path.
        bad = path.substr(start, end - start) == "..";
        start = end + 1;
    }
    if (bad) throw DaemonError::invalid("invalid path: " + echoed(std::string(path)));
}

}  // namespace tolvan
