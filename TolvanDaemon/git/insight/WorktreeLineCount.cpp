/*
 * Opens the file, sizes one buffer from its status and counts the line feeds in what a single read
 * returns. Each failure, an exception included, ends as 0, so a caller cannot tell an unreadable
 * file from an empty one.
 */
#include "TolvanDaemon/git/insight/WorktreeLineCount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "TolvanDaemon/fs/Beneath.h"

namespace tolvan {
namespace {

constexpr off_t kMaxBytes = 262144;
constexpr std::size_t kBinaryProbe = 8000;

}  // namespace

std::int64_t worktreeLineCount(std::string_view path, const std::filesystem::path& worktree) {
    try {
        Beneath file = Beneath::open(worktree, path);  // closed on every way out
        struct stat st {};
        if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) return 0;
        std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
        if (bytes.empty()) return 0;
        const ssize_t got = ::read(file.fd(), bytes.data(), bytes.size());
        if (got <= 0) return 0;
        // A read may bring fewer bytes than the status promised; without the cut, the zeros left
        // at the end could pass for a binary mark.
        bytes.resize(static_cast<std::size_t>(got));
        const auto probeEnd = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kBinaryProbe));
        if (std::find(bytes.begin(), probeEnd, '\0') != probeEnd) return 0;
        const auto feeds = std::count(bytes.begin(), bytes.end(), '\n');
        // "a\nb" has one feed and an open last line, so 2; "a\nb\n" has two feeds, also 2.
        return feeds + (bytes.back() != '\n' ? 1 : 0);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace tolvan
