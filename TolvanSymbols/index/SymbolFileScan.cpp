#include "TolvanSymbols/index/SymbolFileScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "TolvanCore/io/BoundedRead.h"
#include "TolvanSymbols/index/SymbolLanguages.h"

namespace tolvan {
namespace {

// Reads at most `limit` bytes of a regular file; none when it cannot be
// opened or is no longer regular. Non-blocking, so a FIFO put in its place
// meanwhile cannot stall the scan.
std::optional<std::string> readHead(const std::string& fullPath, std::size_t limit) {
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Sized from the status, one byte over to see a file that grew since;
        // a buffer of the whole limit would be cleared for every small file.
        const auto expected = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
        BoundedRead read = readUpTo(fd, limit, expected + 1);
        if (read.error == 0) bytes = std::move(read.bytes);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::optional<FileStampValue> fileStamp(const std::string& fullPath) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStampValue{static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9,
                          static_cast<std::int64_t>(st.st_size)};
}

bool isExecutableFile(const std::string& fullPath) {
    struct stat st {};
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

std::optional<SymbolFile> scanSymbolFile(std::string_view rootReal, std::string_view path,
                                         const SymbolLanguages& languages, SourceScanner& scanner) {
    const std::string full = std::string(rootReal) + "/" + std::string(path);
    const std::optional<FileStampValue> stamp = fileStamp(full);
    if (!stamp) return std::nullopt;
    SymbolFile entry{stamp->mtime, stamp->size, {}, std::nullopt, {}};

    std::optional<PackChoice> pack = languages.availablePack(path);
    if (!pack) {
        if (const std::optional<PackChoice> shell = languages.shellPack(); shell && pathExtension(path).empty()) {
            const std::string head = readHead(full, kShellHeadBytes).value_or(std::string());
            if (!languages.packForFile(path, head)) {
                // Not a shell script: judged from its head alone, never read further.
                entry.pack = shell->scanKey;
                return entry;
            }
            pack = shell;
        }
    }
    if (pack) entry.pack = pack->scanKey;
    if (stamp->size > kMaxScannedFileBytes) return entry;

    const std::optional<std::string> bytes = readHead(full, static_cast<std::size_t>(kMaxScannedFileBytes) + 1);
    if (!bytes || bytes->size() > static_cast<std::size_t>(kMaxScannedFileBytes)) return entry;
    if (std::string_view(*bytes).substr(0, kBinaryProbeBytes).find('\0') != std::string_view::npos) return entry;

    ScannedSymbols scanned = scanner.scan(path, *bytes, rootReal);
    entry.symbols = std::move(scanned.symbols);
    entry.facts = std::move(scanned.facts);
    return entry;
}

}  // namespace tolvan
