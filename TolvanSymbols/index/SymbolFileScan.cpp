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

FileStampValue stampOf(const struct stat& st) {
    return FileStampValue{static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9,
                          static_cast<std::int64_t>(st.st_size)};
}

// A regular file opened for reading, with its status as it was opened; not
// open when it cannot be opened or is not regular. Non-blocking, so a FIFO
// put in its place meanwhile cannot stall the scan.
class OpenFile {
public:
    explicit OpenFile(const std::string& fullPath) : fd_(::open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ >= 0 && (::fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode))) close();
    }
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    FileStampValue stamp() const { return stampOf(st_); }

    // At most `limit` bytes; none when a read fails.
    std::optional<std::string> read(std::size_t limit) const {
        // Sized from the status, one byte over to see a file that grew since;
        // a buffer of the whole limit would be cleared for every small file.
        const auto expected = static_cast<std::size_t>(std::max<off_t>(st_.st_size, 0));
        BoundedRead read = readUpTo(fd_, limit, expected + 1);
        if (read.error != 0) return std::nullopt;
        return std::move(read.bytes);
    }

private:
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_;
    struct stat st_ {};
};

// Reads at most `limit` bytes of a regular file; none when it cannot be
// opened or is no longer regular.
std::optional<std::string> readHead(const std::string& fullPath, std::size_t limit) {
    const OpenFile file(fullPath);
    return file.isOpen() ? file.read(limit) : std::nullopt;
}

}  // namespace

std::optional<FileStampValue> fileStamp(const std::string& fullPath) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stampOf(st);
}

bool isExecutableFile(const std::string& fullPath) {
    struct stat st {};
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

std::optional<SymbolFile> scanSymbolFile(std::string_view rootReal, std::string_view path,
                                         const SymbolLanguages& languages, SourceScanner& scanner) {
    const std::string full = std::string(rootReal) + "/" + std::string(path);
    std::optional<PackChoice> pack = languages.availablePack(path);
    // A file of a pack is opened once, for its status and its text. One that
    // cannot be opened (no right to read it) is still stamped by its status.
    std::optional<OpenFile> opened;
    if (pack) opened.emplace(full);
    const std::optional<FileStampValue> stamp = opened && opened->isOpen() ? opened->stamp() : fileStamp(full);
    if (!stamp) return std::nullopt;
    SymbolFile entry{stamp->mtime, stamp->size, {}, std::nullopt, {}};

    if (!pack) {
        if (const std::optional<PackChoice> script = languages.shellPack(); script && pathExtension(path).empty()) {
            const std::string head = readHead(full, kShellHeadBytes).value_or(std::string());
            if (!languages.packForFile(path, head)) {
                // Not a `#!` script: judged from its head alone, never read further.
                entry.pack = script->scanKey;
                return entry;
            }
            pack = script;
        }
    }
    if (pack) entry.pack = pack->scanKey;
    if (stamp->size > kMaxScannedFileBytes) return entry;

    const std::size_t limit = static_cast<std::size_t>(kMaxScannedFileBytes) + 1;
    const std::optional<std::string> bytes = opened && opened->isOpen() ? opened->read(limit) : readHead(full, limit);
    opened.reset();  // closed before the scan
    if (!bytes || bytes->size() > static_cast<std::size_t>(kMaxScannedFileBytes)) return entry;
    if (std::string_view(*bytes).substr(0, kBinaryProbeBytes).find('\0') != std::string_view::npos) return entry;

    ScannedSymbols scanned = scanner.scan(path, *bytes, rootReal);
    entry.symbols = std::move(scanned.symbols);
    if (scanned.facts) {
        // The facts stay as long as the file is indexed, a large root's
        // headers millions of them: none keeps the room its building left.
        FileFacts& facts = *scanned.facts;
        for (TypeFacts& type : facts.types) type.members.shrink_to_fit();
        facts.types.shrink_to_fit();
        facts.functions.shrink_to_fit();
        facts.registrations.shrink_to_fit();
    }
    entry.facts = std::move(scanned.facts);
    return entry;
}

}  // namespace tolvan
