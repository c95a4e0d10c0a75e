#include "TolvanDaemon/packs/PackArchive.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

void writeOctal(char* field, std::size_t digits, std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(digits), static_cast<unsigned long long>(value));
    std::memcpy(field, text, digits);
}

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

std::vector<std::pair<std::string, std::string>> PackArchive::readTar(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> members;
    if (bytes.size() < kBlock) return members;
    std::size_t offset = 0;
    for (;;) {
        const char* header = bytes.data() + offset;
        if (std::all_of(header, header + kBlock, [](char c) { return c == '\0'; })) return members;
        const std::string notTar = "not a tar archive (header at " + std::to_string(offset) + ")";
        const std::optional<std::int64_t> checksum = readOctal(header + 148, 8);
        unsigned sum = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            sum += (i >= 148 && i < 156) ? 32u : static_cast<unsigned char>(header[i]);
        if (!checksum || *checksum != static_cast<std::int64_t>(sum)) throw DaemonError::invalid(notTar);
        const std::optional<std::int64_t> size = readOctal(header + 124, 12);
        if (!size || *size < 0) throw DaemonError::invalid(notTar);
        std::string name(header + 345, strnlen(header + 345, 155));
        if (!name.empty()) name += "/";
        name += std::string(header, strnlen(header, 100));
        const std::size_t dataStart = offset + kBlock;
        if (static_cast<std::uint64_t>(*size) > bytes.size() - dataStart)
            throw DaemonError::invalid("the tar archive is cut off");
        const char type = header[156];
        if (type == '0' || type == '\0') {
            const std::vector<std::string> parts = components(name);
            if (name.starts_with("/") || std::find(parts.begin(), parts.end(), "..") != parts.end())
                throw DaemonError::invalid("bad path in the archive: " + name);
            members.emplace_back(name, bytes.substr(dataStart, static_cast<std::size_t>(*size)));
        }
        offset = dataStart + ((static_cast<std::size_t>(*size) + kBlock - 1) / kBlock) * kBlock;
        if (offset > bytes.size() || bytes.size() - offset < kBlock) return members;
    }
}

}  // namespace tolvan
