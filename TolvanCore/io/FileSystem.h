#pragma once
// The file operations of the box's stores, behind an interface so tests can
// inject failures where production touches the disk. Every failure is thrown
// as std::system_error naming the operation and the path. Implementations
// must be thread-safe.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/io/FileStamp.h"

namespace tolvan {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Creates the folder and its missing parents (mode 0700); an existing folder is fine.
    virtual void createDirectories(const std::filesystem::path& dir) = 0;
    // The entries directly inside `dir`, hidden ones included, as full paths.
    virtual std::vector<std::filesystem::path> list(const std::filesystem::path& dir) = 0;
    virtual std::optional<FileStamp> stamp(const std::filesystem::path& path) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    // The whole regular file, or none when it does not exist; larger than `maxBytes` fails.
    virtual std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes) = 0;
    // Whole and atomic, mode 0600: a reader sees the old bytes or the new ones.
    virtual void writeAtomically(const std::filesystem::path& path, std::string_view bytes) = 0;
    // Renames `from` to `to`, replacing nothing: an existing `to` fails.
    virtual void move(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual void remove(const std::filesystem::path& path) = 0;

    // The real file system; shared, stateless.
    static FileSystem& real();
};

}  // namespace tolvan
