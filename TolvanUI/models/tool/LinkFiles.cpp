/*
 * Reads, creates and removes one symbolic link through POSIX calls, arranged so that a change by
 * another process in between does no harm to the entry. link() checks the target, builds the new
 * link under a random name beside the final one and renames it into place. unlinkIfPointsTo() goes
 * the other way: it renames the entry aside, examines it there, then deletes it or puts it back.
 * Both names share a folder because rename() cannot cross file systems.
 */
#include "TolvanUI/models/tool/LinkFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <QRandomGenerator>

namespace tolvan::ui {
namespace {

// For "/a/tool" and "new" this gives "/a/.tool.new." followed by 16 hex digits. The leading dot
// hides it in ordinary listings.
std::string siblingName(const std::string& path, const char* purpose) {
    const std::filesystem::path p(path);
    const quint64 token = QRandomGenerator::system()->generate64();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(token));
    return (p.parent_path() / ("." + p.filename().string() + "." + purpose + "." + suffix)).string();
}

std::optional<std::string> readLinkText(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        // readlink() cuts long text without an error and adds no terminator, so a full buffer may
        // mean a cut. 255 bytes fit the first buffer; 256 bytes are read again with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

// Compares device and inode, so different spellings of a path and hard links count as the same
// file. A link at linkPath gives false even if it leads to the program, while `program` itself may
// be reached through links.
bool LinkFiles::isProgram(const std::string& linkPath, const std::string& program) {
    struct stat at {};
    struct stat target {};
    if (::lstat(linkPath.c_str(), &at) != 0 || S_ISLNK(at.st_mode) || !S_ISREG(at.st_mode)) return false;
    return ::stat(program.c_str(), &target) == 0 && at.st_dev == target.st_dev && at.st_ino == target.st_ino;
}

std::optional<std::string> LinkFiles::refusal(const std::string& target, const std::string& linkPath) {
    namespace fs = std::filesystem;
    // A path as its folder's real path and its own name: two names of one
    // entry compare equal, without following the entry itself.
    const auto entryName = [](const fs::path& path) {
        // weakly_canonical() accepts folders that do not exist yet; on an error the folder is
        // compared as written.
        std::error_code error;
        const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
        return (error ? path.parent_path() : folder) / path.filename();
    };
    const fs::path link = entryName(fs::absolute(linkPath));
    fs::path step = fs::absolute(target);
    // As many links as the kernel follows before it gives up.
    for (int hops = 0; hops <= 40; ++hops) {
        // Tested at every hop and not just the first: if the target is itself a link to linkPath,
        // linking back to it would close a loop. It comes before lstat() so the target's own path
        // is recognised even when nothing is there.
        if (entryName(step) == link) return target + " is the link's own path: the link would point at itself";
        struct stat st {};
        if (::lstat(step.c_str(), &st) != 0) return target + " is not there";
        if (!S_ISLNK(st.st_mode)) return std::nullopt;
        const std::optional<std::string> text = readLinkText(step.string());
        if (!text) return target + " cannot be read";
        const fs::path next(*text);
        // A relative link text counts from the folder of the link that holds it: "../x" in
        // "/a/b/t" leads to "/a/b/../x".
        step = next.is_absolute() ? next : step.parent_path() / next;
    }
    return target + " is a loop of links";
}

LinkReading LinkFiles::read(const std::string& linkPath) {
    LinkReading reading;
    struct stat st {};
    // lstat() does not follow the link, so a link whose target is gone still counts as existing.
    reading.exists = ::lstat(linkPath.c_str(), &st) == 0;
    if (reading.exists && S_ISLNK(st.st_mode)) reading.destination = readLinkText(linkPath);
    return reading;
}

// Returns nothing on success and the reason on failure.
std::optional<std::string> LinkFiles::link(const std::string& target, const std::string& linkPath) {
    if (auto refused = refusal(target, linkPath)) return refused;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(linkPath).parent_path(), ec);
    if (ec) return ec.message();
    const std::string temporary = siblingName(linkPath, "new");
    // symlink() fails if the name is taken, so an old link could not be replaced directly. With
    // the later rename, linkPath is never empty in between.
    if (::symlink(target.c_str(), temporary.c_str()) != 0) return std::strerror(errno);
    // rename() replaces a link at linkPath itself, never what it points to.
    if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
        // Saved first, because unlink() may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    return std::nullopt;
}

// `error` is written only when the answer is Failed.
LinkFiles::Removal LinkFiles::unlinkIfPointsTo(const std::string& linkPath, const std::string& target,
                                               std::string& error) {
    const std::string aside = siblingName(linkPath, "old");
    if (::rename(linkPath.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT) return Removal::Missing;
        error = std::strerror(errno);
        return Removal::Failed;
    }
    // Nobody can change the entry now: it has a name only we know.
    struct stat st {};
    // The link text is compared literally, so a relative link to the same program does not count
    // as ours.
    const bool ours = ::lstat(aside.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && readLinkText(aside) == target;
    if (ours) {
        if (::unlink(aside.c_str()) == 0) return Removal::Removed;
        error = std::strerror(errno);
        return Removal::Failed;
    }
    // Put it back, unless something new took the name meanwhile; then it
    // stays under the aside name rather than replace the newcomer.
    if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, linkPath.c_str(), RENAME_NOREPLACE) != 0) {
        error = "it was changed meanwhile and is kept as " + aside;
        return Removal::Failed;
    }
    return Removal::NotOurs;
}

}  // namespace tolvan::ui
