/*
 * Builds and reads ustar archives in blocks of 512 bytes. Writing is a run of append() calls on
 * one string, closed by finish(). Reading goes through walkTar(), which checks each header it
 * meets, collects the regular-file members and hops over their data. readTar() feeds it from
 * memory and copies the bytes out, while members() feeds it from a file descriptor and answers
 * where the bytes lie, so both apply the same checks.
 */
#include "TolvanDaemon/packs/PackArchive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

// Writes the digits alone, with no terminator: the zeroed header around the field supplies the
// NUL.
void writeOctal(char* field, std::size_t digits, std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(digits), static_cast<unsigned long long>(value));
    std::memcpy(field, text, digits);
}

// Takes blanks around the digits and one sign, and stops at the first NUL: "0000644" gives 420. A
// field with no digits or with any other character gives nullopt.
std::optional<std::int64_t> readOctal(const char* field, std::size_t length) {
    std::string text(field, strnlen(field, length));
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.erase(0, 1);
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        // With value at most 2^56 the next step reaches at most 2^59 + 7, so it cannot overflow.
        if (text[i] < '0' || text[i] > '7' || value > (std::int64_t{1} << 56)) return std::nullopt;
        value = value * 8 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

void PackArchive::append(const std::string& name, const std::string& bytes, std::string& tar) {
    char header[kBlock] = {};
    std::memcpy(header, name.data(), std::min<std::size_t>(name.size(), 100));
    writeOctal(header + 100, 7, 0644);
    writeOctal(header + 108, 7, 0);
    writeOctal(header + 116, 7, 0);
    writeOctal(header + 124, 11, bytes.size());
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    writeOctal(header + 136, 11, static_cast<std::uint64_t>(now.count()));
    // The checksum is summed with its own field taken as eight blanks, so these go in before the
    // sum and the digits replace them after it.
    std::memset(header + 148, ' ', 8);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    writeOctal(header + 148, 6, sum);
    header[154] = '\0';
    header[155] = ' ';
    tar.append(header, kBlock);
    tar += bytes;
    // Pads the data to a whole block: 700 bytes get 324 zeros. The outer modulo keeps a size that
    // already fills its blocks, such as 1024, from getting a block of zeros.
    tar.append((kBlock - bytes.size() % kBlock) % kBlock, '\0');
}

std::vector<std::string> PackArchive::components(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

void PackArchive::finish(std::string& tar) { tar.append(2 * kBlock, '\0'); }

namespace {

// Walks the headers of a tar of `size` bytes, reading each block through
// `readBlock(offset, out)`; answers the regular-file members.
template <typename ReadBlock>
std::vector<PackArchive::Member> walkTar(std::uint64_t size, const ReadBlock& readBlock) {
    constexpr std::size_t kBlock = PackArchive::kBlock;
    std::vector<PackArchive::Member> members;
    if (size < kBlock) return members;
    std::uint64_t offset = 0;
    char header[kBlock];
    for (;;) {
        readBlock(offset, header);
        if (std::all_of(header, header + kBlock, [](char c) { return c == '\0'; })) return members;
        const std::string notTar = "not a tar archive (header at " + std::to_string(offset) + ")";
        const std::optional<std::int64_t> checksum = readOctal(header + 148, 8);
        unsigned sum = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            sum += (i >= 148 && i < 156) ? 32u : static_cast<unsigned char>(header[i]);
        if (!checksum || *checksum != static_cast<std::int64_t>(sum)) throw DaemonError::invalid(notTar);
        const std::optional<std::int64_t> memberSize = readOctal(header + 124, 12);
        if (!memberSize || *memberSize < 0) throw DaemonError::invalid(notTar);
        // A long name is split in ustar: prefix "a/b" and name "c" are joined to "a/b/c" before
        // the path is checked.
        std::string name(header + 345, strnlen(header + 345, 155));
        if (!name.empty()) name += "/";
        name += std::string(header, strnlen(header, 100));
        const std::uint64_t dataStart = offset + kBlock;
        const auto bytes = static_cast<std::uint64_t>(*memberSize);
        // A whole header is known to lie before `size` here, so the subtraction cannot wrap, while
        // adding a huge `bytes` to dataStart could.
        if (bytes > size - dataStart) throw DaemonError::invalid("the tar archive is cut off");
        const char type = header[156];
        // Members of other types, such as folders and links, are left out, but their data is still
        // stepped over below.
        if (type == '0' || type == '\0') {
            const std::vector<std::string> parts = PackArchive::components(name);
            // Compares whole parts: "a/../b" is refused, "a..b" is not.
            if (name.starts_with("/") || std::find(parts.begin(), parts.end(), "..") != parts.end())
                throw DaemonError::invalid("bad path in the archive: " + name);
            members.push_back(PackArchive::Member{name, dataStart, bytes});
        }
        // Rounds the data up to whole blocks: 700 bytes at 512 put the next header at 1536.
        offset = dataStart + ((bytes + kBlock - 1) / kBlock) * kBlock;
        // An archive that ends without its empty blocks, or with its last padding missing, is
        // accepted with the members found so far.
        if (offset > size || size - offset < kBlock) return members;
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PackArchive::readTar(const std::string& bytes) {
    const auto members = walkTar(
        bytes.size(), [&](std::uint64_t offset, char* out) { std::memcpy(out, bytes.data() + offset, kBlock); });
    std::vector<std::pair<std::string, std::string>> read;
    for (const Member& m : members)
        read.emplace_back(m.name, bytes.substr(static_cast<std::size_t>(m.offset), static_cast<std::size_t>(m.size)));
    return read;
}

std::vector<PackArchive::Member> PackArchive::members(int fd, std::uint64_t size) {
    return walkTar(size, [&](std::uint64_t offset, char* out) {
        std::size_t done = 0;
        while (done < kBlock) {
            // pread leaves the descriptor's own position alone, and the loop gathers a block that
            // arrives in pieces.
            const ssize_t got = ::pread(fd, out + done, kBlock - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw std::system_error(errno, std::generic_category(), "cannot read the archive");
            if (got == 0) throw DaemonError::invalid("the tar archive is cut off");
            done += static_cast<std::size_t>(got);
        }
    });
}

}  // namespace tolvan
