#pragma once
// Refuses requests without a Host header, and, on a listener bound to a
// loopback address, requests whose Host names anything but this machine's
// loopback: a web page cannot reach the box through DNS rebinding. Any thread.

#include <string>
#include <string_view>

#include "TolvanDaemon/http/Fwd.h"

namespace tolvan {

struct HostMiddleware {
    bool strict = true;

    Response operator()(RequestContext& context, const Next& next) const;

    // The host of a Host value: an IPv6 literal out of its brackets, a name
    // or IPv4 address without its port; anything else unchanged.
    static std::string hostName(std::string_view value);
};

}  // namespace tolvan
