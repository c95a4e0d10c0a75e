/*
 * Matches a port to a process in two steps joined by socket inode numbers. The TCP tables give the
 * inodes that listen on the port, then a walk over the processes' descriptor links looks for one
 * of them, and the process that has it is named. Files and links that cannot be read count as
 * absent, so the outcome is an empty result instead of an error.
 */
#include "TolvanDaemon/server/PortHolder.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tolvan {
namespace {

constexpr std::string_view kListenState = "0A";

// A file that cannot be opened gives an empty string, which the table parser turns into no inodes.
std::string readSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole name must be a positive number: "42" is a pid, while "42x" stops short of the end and
// "net" does not parse.
std::optional<pid_t> pidOf(const std::string& name) {
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::set<std::uint64_t> PortHolder::listeningInodes(std::string_view table, std::uint16_t port) {
    // Lines: "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...",
    // local_address "HEXADDR:HEXPORT", st "0A" for LISTEN.
    std::set<std::uint64_t> inodes;
    std::size_t start = 0;
    bool header = true;
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        const std::string_view line = table.substr(start, end - start);
        start = end + 1;
        if (header) {
            header = false;
            continue;
        }
        const auto f = fields(line);
        // The inode is read from index 9 below, so a line with fewer than ten fields is dropped
        // first.
        if (f.size() < 10 || f[3] != kListenState) continue;
        const std::size_t colon = f[1].rfind(':');
        if (colon == std::string_view::npos) continue;
        unsigned localPort = 0;
        // The port is written in hexadecimal: "0100007F:1F90" leaves "1F90", which parses to 8080.
        const std::string_view portHex = f[1].substr(colon + 1);
        if (std::from_chars(portHex.data(), portHex.data() + portHex.size(), localPort, 16).ec != std::errc() ||
            localPort != port)
            continue;
        std::uint64_t inode = 0;
        if (std::from_chars(f[9].data(), f[9].data() + f[9].size(), inode).ec == std::errc() && inode != 0)
            inodes.insert(inode);
    }
    return inodes;
}

std::string PortHolder::processName(pid_t pid, const std::filesystem::path& procRoot) {
    const std::filesystem::path dir = procRoot / std::to_string(pid);
    std::error_code ec;
    // Reading this link can fail, for instance for another user's process; the name then comes
    // from comm.
    const std::filesystem::path exe = std::filesystem::read_symlink(dir / "exe", ec);
    if (!ec && !exe.filename().empty()) {
        std::string name = exe.filename().string();
        // A replaced executable reads "name (deleted)".
        if (const std::string_view suffix = " (deleted)"; name.ends_with(suffix))
            name.resize(name.size() - suffix.size());
        return name;
    }
    std::string comm = readSmallFile(dir / "comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
    return comm;
}

std::optional<PortHolder> PortHolder::scan(std::uint16_t port, pid_t excluding, const std::filesystem::path& procRoot) {
    std::set<std::uint64_t> inodes = listeningInodes(readSmallFile(procRoot / "net" / "tcp"), port);
    // An IPv6 socket can hold the port too, so both tables feed one set.
    inodes.merge(listeningInodes(readSmallFile(procRoot / "net" / "tcp6"), port));
    if (inodes.empty()) return std::nullopt;

    std::error_code ec;
    for (std::filesystem::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> pid = pidOf(it->path().filename().string());
        if (!pid || *pid == excluding) continue;
        std::error_code fdError;
        // Each process gets its own error code, so one that exits or denies access ends only its
        // own descriptor loop.
        for (std::filesystem::directory_iterator fd(it->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            std::error_code linkError;
            const std::string target = std::filesystem::read_symlink(fd->path(), linkError).string();
            // "socket:[12345]"
            if (linkError || !target.starts_with("socket:[") || !target.ends_with("]")) continue;
            std::uint64_t inode = 0;
            // Skips the eight characters of "socket:[" and stops before the "]", leaving only the
            // digits.
            const char* first = target.data() + 8;
            const char* last = target.data() + target.size() - 1;
            if (std::from_chars(first, last, inode).ec != std::errc()) continue;
            // The first match wins, though a socket inherited across a fork can belong to several
            // processes.
            if (inodes.contains(inode)) return PortHolder{*pid, processName(*pid, procRoot)};
        }
    }
    return std::nullopt;
}

std::optional<PortHolder> PortHolder::find(std::uint16_t port) { return scan(port, ::getpid()); }

}  // namespace tolvan
