#include "TolvanDaemon/git/GitHeadState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitparsers/DetachedHead.h"
#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {
namespace {

// git reads the whole reflog for its newest switch; a switch is nearly
// always among the last lines, so the last few are read first, and past the
// larger tail the commit is named.
constexpr std::size_t kReflogFirstBytes = 64 << 10;
constexpr std::size_t kReflogTailBytes = 1 << 20;
constexpr std::size_t kSmallFileBytes = 4096;

// The last `limit` bytes of a file, from its first whole line on; `whole`
// says the file had no more.
std::optional<std::string> fileTail(const std::string& path, std::size_t limit, bool* whole = nullptr) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
        const std::size_t from = size > limit ? size - limit : 0;
        if (whole) *whole = from == 0;
        if (::lseek(fd, static_cast<off_t>(from), SEEK_SET) == static_cast<off_t>(from)) {
            BoundedRead read = readUpTo(fd, limit, size - from);
            if (read.error == 0) {
                out = std::move(read.bytes);
                if (from > 0) out->erase(0, std::min(out->size(), out->find('\n') + 1));
            }
        }
    }
    ::close(fd);
    return out;
}

struct Named {
    std::string name;
    std::string commit;  // the commit the switch moved HEAD to
};

std::optional<Named> detachedName(const GitRunner& runner, const std::string& reflog) {
    std::optional<DetachedHead::Switch> last;
    for (const std::size_t bytes : {kReflogFirstBytes, kReflogTailBytes}) {
        bool whole = false;
        const std::optional<std::string> text = fileTail(reflog, bytes, &whole);
        if (!text) return std::nullopt;
        last = DetachedHead::lastSwitch(*text);
        if (last || whole) break;
    }
    if (!last) return std::nullopt;
    const std::vector<std::string> candidates = DetachedHead::candidates(last->target);
    if (candidates.empty()) return std::nullopt;
    std::vector<std::string> args = {"for-each-ref", DetachedHead::kRefFormat};
    args.insert(args.end(), candidates.begin(), candidates.end());
    std::optional<std::string> name;
    try {
        name = DetachedHead::shownName(*last, DetachedHead::parseRefs(runner.run(args).data));
    } catch (const std::exception&) {
        // The commit is named instead, as when no ref is found.
    }
    if (!name) return std::nullopt;
    return Named{std::move(*name), last->commit};
}

}  // namespace

void GitHeadState::fill(const GitRunner& runner, const GitPathCache::Paths& paths, GitStatus& status) {
    if (const std::optional<std::string> start = fileTail(paths[GitPathCache::kBisectStart], kSmallFileBytes)) {
        const std::string_view named = trimWhitespaceAndLineEnds(*start);
        if (!named.empty()) status.bisectStart = std::string(named);
    }
    // git speaks of the rebase instead of a detached HEAD while one runs.
    if (status.operation == GitOperation::Rebase) {
        // Only an edit stop leaves "amend" beside the rebase's state.
        const std::string dir = paths[GitPathCache::kRebaseMerge];
        struct stat st {};
        if (::lstat((dir + "/amend").c_str(), &st) != 0) return;
        const std::optional<std::string> stopped = fileTail(dir + "/stopped-sha", kSmallFileBytes);
        if (!stopped) return;
        const std::string_view hash = trimWhitespaceAndLineEnds(*stopped);
        if (!hash.empty()) status.editStop = std::string(hash);
        return;
    }
    if (status.branch || !status.head) return;
    std::optional<Named> named = detachedName(runner, paths[GitPathCache::kHeadReflog]);
    if (!named) return;
    // Still on the commit the switch moved to, or moved on from it since.
    if (*status.head == named->commit) status.detachedAt = std::move(named->name);
    else status.detachedFrom = std::move(named->name);
}

}  // namespace tolvan
