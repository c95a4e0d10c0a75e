#pragma once
// Where the row store's memory mappings come from: anonymous memory (the
// box's choice), or unlinked files in a folder, so the same code path can run
// over real files and meet a folder that refuses them. A mapping the system
// refuses is an error, never the end of the process. Immutable; any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace tolvan {

// "out of memory: mmap of <size> bytes failed"
struct MappingError : std::runtime_error {
    explicit MappingError(std::size_t bytes);
    std::size_t bytes;
};

class MappingSource {
public:
    static MappingSource anonymous() { return MappingSource(std::nullopt); }
    static MappingSource inFolder(std::filesystem::path folder) { return MappingSource(std::move(folder)); }

    // A private (anonymous) or shared (file) read-write mapping of `bytes`, a
    // whole number of pages. Throws MappingError.
    void* map(std::size_t bytes) const;

    static std::size_t pageSize();
    // Makes a page-aligned range of a writable mapping ready for writing in
    // one call where the system can; otherwise its pages fault in as written.
    static void prefault(void* from, std::size_t bytes);

private:
    explicit MappingSource(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}
    std::optional<std::filesystem::path> folder_;
};

}  // namespace tolvan
