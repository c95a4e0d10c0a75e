#include "TolvanDaemon/git/reads/GitFileReads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "TolvanCore/gitparsers/GitBlameParser.h"
#include "TolvanCore/gitparsers/GitDiffParser.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/reads/GitDiffs.h"

namespace tolvan {
namespace {

constexpr std::int64_t kFileDiffMaxBytes = 16ll << 20;
constexpr std::int64_t kFileDiffMaxLines = 20'000;
constexpr std::int64_t kFileContentMaxBytes = 2ll << 20;
constexpr std::int64_t kLineCountMaxBytes = 16ll << 20;
constexpr std::size_t kBinaryProbeBytes = 8000;
constexpr std::int64_t kBlameMaxBytes = 32ll << 20;
constexpr std::int64_t kBlameMaxLines = 20'000;

// The real location of `path` below `checkout`, or none when links lead it
// outside the checkout.
std::optional<std::string> worktreeFileInside(const std::string& checkout, const std::string& path) {
    const std::string root = GitCheckouts::realPath(checkout);
    const std::string file = GitCheckouts::realPath(checkout + "/" + path);
    if (!file.starts_with(root + "/")) return std::nullopt;
    return file;
}

struct WorktreeBytes {
    std::string data;       // at most the cap
    std::int64_t size = 0;  // of the file as opened
    bool overCap = false;
};

// Reads a regular file of the working tree: opened without blocking, so a
// FIFO or device planted there cannot stall the box, checked to be a
// regular file once open, and read up to one byte past the cap, never more.
WorktreeBytes readWorktreeBytes(const std::string& file, const std::string& shownPath, std::int64_t cap) {
    FileHandle fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT) throw DaemonError::notFound(echoed(shownPath) + " is not in the working tree");
        if (errno == ELOOP) throw DaemonError::invalid("invalid path: " + echoed(shownPath));
        throw DaemonError::invalid(echoed(shownPath) + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd.fd(), &st) != 0) throw DaemonError::notFound(echoed(shownPath) + " is not in the working tree");
    if (!S_ISREG(st.st_mode)) throw DaemonError::invalid(echoed(shownPath) + " is not a file");
    WorktreeBytes out;
    out.size = st.st_size;
    // Sized from the status; reading goes on past it for a file that grew meanwhile.
    BoundedRead read = readUpTo(fd.fd(), static_cast<std::size_t>(cap + 1),
                                static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1);
    if (read.error != 0) throw DaemonError::invalid(echoed(shownPath) + ": " + std::strerror(read.error));
    out.data = std::move(read.bytes);
    if (static_cast<std::int64_t>(out.data.size()) > cap) {
        out.overCap = true;
        out.data.resize(static_cast<std::size_t>(cap));
    }
    return out;
}

std::optional<std::string> textUnlessBinary(const std::string& data) {
    if (data.find('\0') < std::min(data.size(), kBinaryProbeBytes)) return std::nullopt;
    return withValidUtf8(data);
}

// The diff's end side is a submodule (git's mode 160000), which git shows as
// the one line naming its commit: there is nothing below it to read, and
// the folder is no file to count.
bool endSideIsSubmodule(std::string_view diff) {
    std::size_t at = 0;
    while (at < diff.size()) {
        const std::size_t end = std::min(diff.find('\n', at), diff.size());
        const std::string_view line = diff.substr(at, end - at);
        if (line.starts_with("@@")) break;
        if (line.starts_with("index ") || line.starts_with("new mode ") || line.starts_with("new file mode "))
            if (line.ends_with(" 160000")) return true;
        at = end + 1;
    }
    return false;
}

// What git's status says of a submodule's own checkout, which the diff
// leaves out: its record's "S<c><m><u>" field has "M" for changes inside it
// and "U" for untracked files. The changes are the submodule's, not this
// checkout's, so a failed read only leaves them unsaid.
void readSubmoduleContent(const GitRunner& read, const std::string& path, GitFileDiff& diff) {
    GitRunner::Output out;
    try {
        out = read.run({"--literal-pathspecs", "status", "--porcelain=v2", "-z", "--untracked-files=normal",
                        "--ignore-submodules=none", "--", path});
    } catch (const std::exception&) {
        return;
    }
    gitText::forEachPiece(out.data, '\0', [&](std::string_view item) {
        if (!item.starts_with("1 ") || !item.ends_with(" " + path)) return;
        const std::vector<std::string_view> fields = gitText::pieces(item.substr(0, 12), ' ');
        if (fields.size() < 3 || fields[2].size() != 4 || fields[2][0] != 'S') return;
        if (fields[2][2] == 'M') diff.modifiedContent = true;
        if (fields[2][3] == 'U') diff.untrackedContent = true;
    });
}

}  // namespace

GitFileContent GitFileReads::readWorktreeFile(const std::string& checkout, const std::string& ref,
                                              const std::string& path) {
    const std::optional<std::string> file = worktreeFileInside(checkout, path);
    if (!file) throw DaemonError::invalid("invalid path: " + echoed(path));
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0) throw DaemonError::notFound(echoed(path) + " is not in the working tree");
    if (!S_ISREG(st.st_mode)) throw DaemonError::invalid(echoed(path) + " is not a file");
    const WorktreeBytes bytes = readWorktreeBytes(*file, path, kFileContentMaxBytes);
    GitFileContent content{ref, path, textUnlessBinary(bytes.data), bytes.size, false};
    content.truncated = bytes.overCap || static_cast<std::int64_t>(bytes.data.size()) < bytes.size;
    return content;
}

std::optional<std::int64_t> GitFileReads::newLineCount(const GitRunner& runner, const std::string& head,
                                                       const std::string& path) {
    if (head == "WORKTREE") {
        const std::optional<std::string> file = worktreeFileInside(runner.repo, path);
        if (!file) return std::nullopt;
        const WorktreeBytes bytes = readWorktreeBytes(*file, path, kLineCountMaxBytes);
        if (bytes.overCap) return std::nullopt;
        return GitFileDiff::lineCount(bytes.data);
    }
    const std::string object = head == "INDEX" ? ":" + path : head + ":" + path;
    GitRunner::Options options;
    options.maxBytes = kLineCountMaxBytes;
    const GitRunner::Output out = runner.run({"cat-file", "blob", "--end-of-options", object}, options);
    if (out.truncated) return std::nullopt;
    return GitFileDiff::lineCount(out.data);
}

GitFileDiff GitFileReads::fileDiff(const std::string& checkout, const std::string& from, const std::string& to,
                                   const std::string& path, const std::optional<std::string>& oldPath, bool mergeBase) {
    GitCheckouts::validatePath(path);
    if (oldPath) GitCheckouts::validatePath(*oldPath, "oldPath");
    const GitRunner read = checkouts_.runner(checkout);
    const GitDiffs::Range range = GitDiffs::resolveRange(read, from, to, mergeBase, std::nullopt);
    std::vector<std::string> args = {
        "--literal-pathspecs", "diff", "--no-ext-diff", "--no-textconv", "--ignore-submodules=dirty",
        "--no-color",          "-M"};
    for (std::string& a : GitDiffs::rangeArgs(range)) args.push_back(std::move(a));
    args.emplace_back("--");
    if (oldPath) args.push_back(*oldPath);
    args.push_back(path);
    GitRunner::Options options;
    options.maxBytes = kFileDiffMaxBytes;
    GitRunner::Output out = read.run(args, options);
    if (out.data.empty() && !oldPath && range.head == "WORKTREE") {
        const std::vector<std::string> untracked = checkouts_.untrackedFiles(read, path);
        if (std::find(untracked.begin(), untracked.end(), path) != untracked.end()) {
            GitRunner::Options newFile = options;
            newFile.ok = {0, 1};  // 1: the two sides differ
            out = read.run({"diff", "--no-ext-diff", "--no-textconv", "--ignore-submodules=dirty", "--no-index",
                            "--no-color", "--", "/dev/null", path},
                           newFile);
        }
    }
    GitFileDiff diff = GitDiffParser::parse(out.text(), path, oldPath, kFileDiffMaxLines);
    if (out.truncated) diff.truncated = true;
    const bool submodule = endSideIsSubmodule(out.data);
    if (submodule && range.head == "WORKTREE") readSubmoduleContent(read, path, diff);
    if (diff.needsNewLines() && submodule) {
        diff.newLines = 1;
    } else if (diff.needsNewLines()) {
        try {
            diff.newLines = newLineCount(read, range.head, path);
        } catch (...) {
            // The lines below the last hunk are a convenience; the diff stands without them.
        }
    }
    return diff;
}

GitFileContent GitFileReads::file(const std::string& checkout, const std::string& ref, const std::string& path) {
    GitCheckouts::validatePath(path);
    const GitRunner read = checkouts_.runner(checkout);
    if (ref == "WORKTREE") return readWorktreeFile(read.repo, ref, path);
    std::string object;
    if (ref == "INDEX") {
        object = ":" + path;
    } else {
        GitCheckouts::validateRef(ref);
        object = ref + ":" + path;
    }
    const GitRunner::Output sized = read.run({"cat-file", "-s", "--end-of-options", object});
    const std::int64_t size = gitText::decimal(trimWhitespaceAndLineEnds(sized.text())).value_or(0);
    GitRunner::Options options;
    options.maxBytes = kFileContentMaxBytes;
    const GitRunner::Output blob = read.run({"cat-file", "blob", "--end-of-options", object}, options);
    return GitFileContent{ref, path, textUnlessBinary(blob.data), size, blob.truncated};
}

GitBlame GitFileReads::blame(const std::string& checkout, const std::string& ref, const std::string& path) {
    GitCheckouts::validatePath(path);
    std::vector<std::string> args = {"blame", "--porcelain", "--no-textconv"};
    if (ref == "INDEX") throw DaemonError::invalid("blame needs a commit or the working tree, not the index");
    if (ref != "WORKTREE") {
        // The ref is checked to be no option, and stands before "--": git
        // 2.39's blame takes no "--end-of-options" in front of a revision.
        GitCheckouts::validateRef(ref);
        args.push_back(ref);
    }
    args.emplace_back("--");
    args.push_back(path);
    const GitRunner read = checkouts_.runner(checkout);
    GitRunner::Options options;
    options.maxBytes = kBlameMaxBytes;
    const GitRunner::Output out = read.run(args, options);
    GitBlame blame = GitBlameParser::parse(out.text(), ref, path, kBlameMaxLines);
    if (out.truncated) blame.truncated = true;
    return blame;
}

}  // namespace tolvan
