#pragma once
// Names the process that listens on a TCP port, for the sentence shown when
// the box cannot bind it. Reads /proc: the listening sockets of
// /proc/net/tcp and tcp6, then the processes whose descriptors are those
// sockets. Processes of other users usually cannot be read and are passed
// over. Plain value; any thread.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvan {

struct PortHolder {
    pid_t pid = 0;
    std::string name;  // the executable's file name, else the process name
    bool operator==(const PortHolder&) const = default;

    // The holder of `port`, other than this process; none when not found.
    static std::optional<PortHolder> find(std::uint16_t port);
    // The same below another proc root (tests), passing over `excluding`.
    static std::optional<PortHolder> scan(std::uint16_t port, pid_t excluding,
                                          const std::filesystem::path& procRoot = "/proc");

    // The socket inodes in LISTEN state on `port` in one /proc/net/tcp table.
    static std::set<std::uint64_t> listeningInodes(std::string_view table, std::uint16_t port);
    static std::string processName(pid_t pid, const std::filesystem::path& procRoot = "/proc");
};

}  // namespace tolvan
