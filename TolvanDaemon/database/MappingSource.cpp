#include "TolvanDaemon/database/MappingSource.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tolvan {

MappingError::MappingError(std::size_t bytes)
    : std::runtime_error("out of memory: mmap of " + std::to_string(bytes) + " bytes failed"), bytes(bytes) {}

std::size_t MappingSource::pageSize() {
    static const std::size_t size = static_cast<std::size_t>(::getpagesize());
    return size;
}

void MappingSource::prefault(void* from, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (bytes) ::madvise(from, bytes, MADV_POPULATE_WRITE);
#endif
}

void* MappingSource::map(std::size_t bytes) const {
    if (!folder_) {
        void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_ANONYMOUS | MAP_PRIVATE, -1, 0);
        if (base == MAP_FAILED) throw MappingError(bytes);
        return base;
    }
    std::string name = (*folder_ / "rows-XXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw MappingError(bytes);
    // The file lives only as long as its mapping: nothing is left behind.
    ::unlink(name.c_str());
    void* base = MAP_FAILED;
    // Blocks are taken now: a full disk must refuse the mapping here rather
    // than fault a later write.
    if (::posix_fallocate(fd, 0, static_cast<off_t>(bytes)) == 0)
        base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (base == MAP_FAILED) throw MappingError(bytes);
    return base;
}

}  // namespace tolvan
