// Pack archives: every verified installed pack in one ustar file, written and
// read by the store's own small tar code, and imported with the same checks
// as a download.

#include <chrono>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/packs/PackStore.h"

namespace tolvan {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::int64_t kMaxArchiveBytes = 536'870'912;

void writeOctal(char* field, std::size_t digits, std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(digits), static_cast<unsigned long long>(value));
    std::memcpy(field, text, digits);
}

void appendTarEntry(const std::string& name, const std::string& bytes, std::string& tar) {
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

std::vector<std::string> components(const std::string& name) {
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

}  // namespace

std::vector<std::pair<std::string, std::string>> PackStore::readTar(const std::string& bytes) {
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

std::vector<std::string> PackStore::exportTo(const std::filesystem::path& archive) const {
    std::string tar;
    std::vector<std::string> ids;
    nlohmann::json exported = nlohmann::json::array();
    for (const auto& [e, folder] : installedPacks(dir_, manifest_)) {
        std::optional<std::string> grammar;
        try {
            grammar = readFileIfExists(folder / kGrammarFile, static_cast<std::size_t>(kMaxGrammarBytes));
        } catch (const std::exception&) {
            grammar.reset();
        }
        if (!grammar) continue;
        const std::string prefix = e.id + "@" + e.version + "/";
        appendTarEntry(prefix + kGrammarFile, *grammar, tar);
        try {
            if (auto record = readFileIfExists(folder / kRecordFile, 1u << 20))
                appendTarEntry(prefix + kRecordFile, *record, tar);
        } catch (const std::exception&) {}
        exported.push_back(e);
        ids.push_back(e.id);
    }
    appendTarEntry("manifest.json", exported.dump(2) + "\n", tar);
    tar.append(2 * kBlock, '\0');
    writeFileAtomically(archive, tar, 0644);
    return ids;
}

std::vector<std::string> PackStore::importArchive(const std::filesystem::path& archive) {
    std::optional<std::string> bytes;
    try {
        bytes = readFileIfExists(archive, static_cast<std::size_t>(kMaxArchiveBytes));
    } catch (const std::system_error& error) {
        if (std::filesystem::is_regular_file(archive))
            throw DaemonError::tooLarge(archive.string() + " is over 512 MB");
        bytes.reset();
    }
    if (!bytes) throw DaemonError::notFound("no file " + archive.string());
    std::vector<std::string> installed;
    try {
        for (const auto& [name, data] : readTar(*bytes)) {
            const std::vector<std::string> parts = components(name);
            if (parts.size() != 2 || parts[1] != kGrammarFile || parts[0] == ".") continue;
            const std::string& folder = parts[0];
            const std::size_t at = folder.find('@');
            if (at == std::string::npos || at == 0 || at + 1 == folder.size())
                throw DaemonError::invalid(folder + ": not a pack this tolvand knows");
            const std::string id = folder.substr(0, at);
            const PackManifestEntry* e = entry(id);
            if (e == nullptr) throw DaemonError::invalid(folder + ": not a pack this tolvand knows");
            if (folder.substr(at + 1) != e->version)
                throw DaemonError::invalid(folder + ": this tolvand pins " + id + " " + e->version);
            installVerified(data, *e);
            installed.push_back(id);
        }
    } catch (const DaemonError& error) {
        // The packs installed before the error stay installed; say which.
        if (installed.empty()) throw;
        std::string list;
        for (const auto& id : installed) list += (list.empty() ? "" : " ") + id;
        throw DaemonError(error.code(), error.message() + " (imported before it: " + list + ")");
    }
    if (!installed.empty()) notifyChanged();
    return installed;
}

}  // namespace tolvan
