#pragma once
// The process at the other end of a unix socket, as the kernel reports it
// (SO_PEERCRED) when the connection is accepted. Never taken from the request.

#include <sys/types.h>

namespace tolvan {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const PeerCredentials&) const = default;
};

}  // namespace tolvan
