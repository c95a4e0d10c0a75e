#pragma once
// One grammar object fetched over https, bounded as a whole: a deadline for
// the download scaled to the size the manifest declares, a minimum rate over
// a window, and a stop request, each of which ends every wait on the peer at
// once (connect, handshake, reads). Holds no state; any thread.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

namespace tolvan {

class PackDownload {
public:
    struct Limits {
        // The whole download may take `base` plus the declared size at the
        // minimum rate: a peer that keeps the rate always finishes in time.
        std::chrono::milliseconds base{30'000};
        std::int64_t minBytesPerSecond = 16 * 1024;
        // Fewer than minBytesPerSecond * window bytes in a window, or a
        // window with no byte at all, ends the download as too slow.
        std::chrono::milliseconds window{20'000};

        std::chrono::milliseconds deadlineFor(std::int64_t declaredBytes) const;
    };

    // The answer's body from an https address (redirects followed, at most
    // five), at most `maxBytes` of it. Throws DaemonError: invalid for a
    // failed, late or too slow download and an answer other than 200,
    // `stopping` once `stop` is requested.
    static std::string fetch(const std::string& url, std::int64_t declaredBytes, const Limits& limits,
                             std::stop_token stop);
};

}  // namespace tolvan
