#pragma once
// The device-key check of the TCP listener: a paired device's key makes it
// the request's principal; "/health" and "/v1/pair" also let a caller without
// a key in; a removed device's key is refused everywhere. Any thread.

#include <memory>
#include <string>

#include "TolvanDaemon/http/Fwd.h"

namespace tolvan {

class Clock;
class DeviceStore;
struct Timestamp;

struct AuthMiddleware {
    std::shared_ptr<DeviceStore> devices;
    const Clock* clock = nullptr;  // the system clock when none

    Response operator()(RequestContext& context, const Next& next) const;

    // How a removal date is shown: abbreviated month, day and year, local time.
    static std::string removalDate(Timestamp at);
};

}  // namespace tolvan
