#pragma once
// The ustar files that carry installed packs between data folders, written
// and read by this small tar code of the box's own: regular-file members
// only, names checked to stay inside the archive. Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvan {

class PackArchive {
public:
    static constexpr std::size_t kBlock = 512;

    // Where a regular-file member's bytes lie in the archive.
    struct Member {
        std::string name;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    // Appends one regular-file member to `tar`.
    static void append(const std::string& name, const std::string& bytes, std::string& tar);
    // Ends the archive with its two empty blocks.
    static void finish(std::string& tar);
    // The regular-file members of a tar as (name, bytes), in archive order.
    // Throws DaemonError invalid for bytes that are not a whole tar or a
    // member whose name leaves the archive.
    static std::vector<std::pair<std::string, std::string>> readTar(const std::string& bytes);
    // The same members, with the same checks, of the tar in the open file
    // `fd` of `size` bytes: only the headers are read, a block at a time.
    static std::vector<Member> members(int fd, std::uint64_t size);
    // A member name's parts between slashes, empty ones left out.
    static std::vector<std::string> components(const std::string& name);
};

}  // namespace tolvan
