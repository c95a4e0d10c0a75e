/*
 * Forwards file operations to the real file system, consulting tables that a test fills: failures
 * by operation and name fragment, and sizes by path. A hooked operation calls maybeFail first, so
 * an injected failure throws before the disk is touched. One mutex guards these tables and the
 * read counts, and it is not held during a real call.
 */
#include "tests/support/FaultyFileSystem.h"

#include <cerrno>
#include <system_error>

namespace tolvan::testing {

void FaultyFileSystem::failOn(Op op, std::string fragment) {
    std::scoped_lock lock(mutex_);
    failures_.emplace(op, std::move(fragment));
}

void FaultyFileSystem::clearFailures() {
    std::scoped_lock lock(mutex_);
    failures_.clear();
}

// Keyed by the path's exact text, so stamp() must be asked with the same spelling: "a/./b" does
// not find a size set for "a/b".
void FaultyFileSystem::reportSize(const std::filesystem::path& path, std::int64_t size) {
    std::scoped_lock lock(mutex_);
    sizes_[path.string()] = size;
}

int FaultyFileSystem::reads(const std::filesystem::path& path) const {
    std::scoped_lock lock(mutex_);
    const auto it = reads_.find(path.string());
    return it == reads_.end() ? 0 : it->second;
}

int FaultyFileSystem::totalReads() const {
    std::scoped_lock lock(mutex_);
    int total = 0;
    for (const auto& [path, n] : reads_) total += n;
    return total;
}

// Looks at the last path component only: the fragment "log" hits "x/log.1" but not "log/x". It
// takes the non-recursive mutex itself, so callers must not hold it.
void FaultyFileSystem::maybeFail(Op op, const std::filesystem::path& path) const {
    std::scoped_lock lock(mutex_);
    const std::string name = path.filename().string();
    for (const auto& [failingOp, fragment] : failures_)
        if (failingOp == op && name.find(fragment) != std::string::npos)
            throw std::system_error(EIO, std::generic_category(), "injected failure on " + path.string());
}

void FaultyFileSystem::createDirectories(const std::filesystem::path& dir) { real().createDirectories(dir); }

std::vector<std::filesystem::path> FaultyFileSystem::list(const std::filesystem::path& dir) {
    maybeFail(Op::List, dir);
    return real().list(dir);
}

std::optional<FileStamp> FaultyFileSystem::stamp(const std::filesystem::path& path) {
    // A file the real system has no stamp for stays absent, even with a size set.
    auto stamp = real().stamp(path);
    std::scoped_lock lock(mutex_);
    if (const auto it = sizes_.find(path.string()); stamp && it != sizes_.end()) stamp->size = it->second;
    return stamp;
}

bool FaultyFileSystem::exists(const std::filesystem::path& path) { return real().exists(path); }

std::optional<std::string> FaultyFileSystem::read(const std::filesystem::path& path, std::size_t maxBytes) {
    maybeFail(Op::Read, path);
    {
        // Counts attempts that got past the injected failure, whatever the real read then returns.
        std::scoped_lock lock(mutex_);
        ++reads_[path.string()];
    }
    return real().read(path, maxBytes);
}

void FaultyFileSystem::writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
    maybeFail(Op::Write, path);
    real().writeAtomically(path, bytes);
}

void FaultyFileSystem::move(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Only the source's name can trigger a failure.
    maybeFail(Op::Move, from);
    real().move(from, to);
}

void FaultyFileSystem::remove(const std::filesystem::path& path) {
    maybeFail(Op::Remove, path);
    real().remove(path);
}

}  // namespace tolvan::testing
