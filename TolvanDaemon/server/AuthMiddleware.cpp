#include "TolvanDaemon/server/AuthMiddleware.h"

#include <ctime>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/http/DeviceConnection.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {
namespace {

constexpr std::string_view kBearer = "Bearer ";

std::string isoSeconds(Timestamp at) {
    const std::time_t seconds =
        static_cast<std::time_t>(at.millisSinceEpoch / 1000 - (at.millisSinceEpoch % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::string AuthMiddleware::removalDate(Timestamp at) {
    const std::time_t seconds = static_cast<std::time_t>(at.millisSinceEpoch / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%b %-d, %Y", &local);
    return text;
}

Response AuthMiddleware::operator()(RequestContext& context, const Next& next) const {
    const std::string& path = context.path();
    const bool open = path == "/health" || path == "/v1/pair";

    std::string joined;
    std::string_view key;
    if (const auto authorization = context.header("Authorization", joined);
        authorization && authorization->starts_with(kBearer))
        key = authorization->substr(kBearer.size());

    std::optional<std::string> peer;
    if (const auto& remote = context.remoteAddress(); remote && !remote->isUnix()) peer = remote->ip;

    const Clock& time = clock ? *clock : SystemClock::shared();
    const DeviceStore::Access access = devices->access(key, peer, time.now(), time.steadyNow(), context.connection());

    if (const auto* device = std::get_if<DeviceStore::AccessDevice>(&access)) {
        if (const auto& connection = context.connection(); connection && !connection->presentedKey(device->id))
            throw DaemonError::busy("this device holds too many connections to the box, close some and try again", 1);
        context.setPrincipal(Principal::device(device->id, device->name));
        return next(context);
    }
    if (const auto* removed = std::get_if<DeviceStore::AccessRemoved>(&access)) {
        throw DaemonError::access(std::string(deviceRemovedCode),
                                  removed->name + " was removed from " + devices->boxName() + " on " +
                                      removalDate(removed->at) + ": pair it again on the box",
                                  isoSeconds(removed->at));
    }
    if (open) return next(context);
    throw DaemonError::unauthorized("missing or wrong key");
}

}  // namespace tolvan
