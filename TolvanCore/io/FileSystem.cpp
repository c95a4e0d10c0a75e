/*
 * Puts the disk behind the FileSystem interface. Whole-file reads, writes and folder creation go
 * to the AtomicFile helpers and stamps to fileStamp, while listing, moving and removing call the
 * library or the kernel here and report failures through failIo. The one shared instance has no
 * fields, so calls share no state through it.
 */
#include "TolvanCore/io/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "TolvanCore/io/AtomicFile.h"

namespace tolvan {
namespace {

[[noreturn]] void failIo(const std::string& what, const std::filesystem::path& path, int err) {
    throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

class RealFileSystem final : public FileSystem {
public:
    void createDirectories(const std::filesystem::path& dir) override { ensureDirectory(dir); }

    std::vector<std::filesystem::path> list(const std::filesystem::path& dir) override {
        std::error_code ec;
        std::vector<std::filesystem::path> out;
        std::filesystem::directory_iterator it(dir, ec);
        if (ec) failIo("cannot list", dir, ec.value());
        for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) failIo("cannot list", dir, ec.value());
            out.push_back(it->path());
        }
        // A failed increment leaves the iterator equal to end, so the loop stops before its own
        // check runs. Without this one, a listing cut short would pass for a complete one.
        if (ec) failIo("cannot list", dir, ec.value());
        return out;
    }

    std::optional<FileStamp> stamp(const std::filesystem::path& path) override { return fileStamp(path); }

    // The error code keeps this from throwing; a path whose status cannot be read gives false.
    bool exists(const std::filesystem::path& path) override {
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    }

    std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes) override {
        return readFileIfExists(path, maxBytes);
    }

    void writeAtomically(const std::filesystem::path& path, std::string_view bytes) override {
        writeFileAtomically(path, bytes);
    }

    void move(const std::filesystem::path& from, const std::filesystem::path& to) override {
        // RENAME_NOREPLACE: a list that appeared at `to` meanwhile is never overwritten.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            failIo("cannot move", from, errno);
    }

    void remove(const std::filesystem::path& path) override {
        // unlink removes a symbolic link itself, not its target; a folder or a missing path
        // throws.
        if (::unlink(path.c_str()) != 0) failIo("cannot remove", path, errno);
    }
};

}  // namespace

FileSystem& FileSystem::real() {
    static RealFileSystem files;
    return files;
}

}  // namespace tolvan
