#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "TolvanCore/client/wire/DeviceWire.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/devices/DeviceAdministration.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/devices/PairingService.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "TolvanDaemon/routes/WireRoutes.h"

namespace tolvan {
namespace {

// A code, a name and a kind take a few hundred bytes. Anyone may send this
// body while a pairing waits, so a larger one is refused before it is parsed:
// a parse of deeply nested or wide JSON costs many times its own size.
constexpr std::size_t kMaxRedeemBodyBytes = 4096;

// The "wait" query item in milliseconds; a missing or non-integer one means
// no wait.
std::chrono::milliseconds waitParameter(const RequestContext& context) {
    const std::optional<std::string> text = context.query("wait");
    if (!text) return std::chrono::milliseconds{0};
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end) return std::chrono::milliseconds{0};
    return std::chrono::milliseconds{value};
}

// A redeem held for the owner's decision: the pairing it redeemed, and when
// the wait ends.
struct RedeemWait {
    std::string id;
    Clock::Steady::time_point deadline;
};

// The device a request carries the key of; none for any other caller.
std::optional<std::string> deviceOf(const RequestContext& context) {
    const auto& principal = context.principal();
    if (!principal || !principal->isDevice()) return std::nullopt;
    return principal->id;
}

}  // namespace

// What the routes below stand on: the group and what registerPairingRoutes is given.
struct routes::Pairings {
    RouteGroup& v1;
    std::shared_ptr<PairingService> pairing;
    std::shared_ptr<DeviceStore> devices;
};

// The one route a caller without a key reaches: it presents a code and
// waits for the box's owner to decide.
void routes::pair(const Pairings& at, Serves<wire::pair>) {
    route(
        at.v1, wire::pair,
        [pairing = at.pairing](RequestContext& context) {
            // The code is presented on the first run alone; a run after the
            // request was held only looks for the decision.
            if (!context.kept().has_value()) {
                const auto& remote = context.remoteAddress();
                const std::string peer = remote && !remote->isUnix() && !remote->ip.empty() ? remote->ip : "unknown";
                // Anyone can send this body: it is read only once a pairing waits
                // and the address is not blocked.
                pairing->checkRedeemable(peer, pairing->clock().now());
                if (context.body().size() > kMaxRedeemBodyBytes)
                    throw DaemonError::tooLarge("a pairing request is at most " + std::to_string(kMaxRedeemBodyBytes) +
                                                " bytes");
                const auto redeem = decodeBody<PairRedeem>(context);
                std::string id = pairing->claim(redeem, peer, pairing->clock().now());
                context.kept() = RedeemWait{std::move(id), pairing->redeemDeadline()};
            }
            const auto& wait = std::any_cast<const RedeemWait&>(context.kept());
            return heldAnswer(context, [&] { return pairing->lookGrant(wait.id, wait.deadline, context.stopToken()); });
        },
        RouteRuns::Waits);
}

void routes::deviceSelf(const Pairings& at, Serves<wire::deviceSelf>) {
    route(at.v1, wire::deviceSelf, [devices = at.devices](RequestContext& context) {
        const std::optional<std::string> id = deviceOf(context);
        std::optional<PairedDevice> device = id ? devices->device(*id) : std::nullopt;
        if (!device) throw DaemonError::invalid("only a paired device has an entry here");
        return *device;
    });
}

// The device leaves: this connection stays open so the answer reaches it.
void routes::removeDeviceSelf(const Pairings& at, Serves<wire::removeDeviceSelf>) {
    route(at.v1, wire::removeDeviceSelf, [pairing = at.pairing, devices = at.devices](RequestContext& context) {
        const std::optional<std::string> id = deviceOf(context);
        if (!id) throw DaemonError::invalid("only a paired device can leave the box");
        devices->remove(*id, pairing->clock().now(), context.connection());
    });
}

void registerPairingRoutes(RouteGroup& v1, std::shared_ptr<PairingService> pairing,
                           std::shared_ptr<DeviceStore> devices) {
    const routes::Pairings at{v1, pairing, devices};
    routes::pair(at, {});
    routes::deviceSelf(at, {});
    routes::removeDeviceSelf(at, {});
}

// What the routes below stand on: the group and what registerAdminRoutes is given.
struct routes::Admin {
    RouteGroup& admin;
    std::shared_ptr<DeviceAdministration> administration;
};

void routes::createPairing(const Admin& at, Serves<wire::createPairing>) {
    route(at.admin, "/admin", wire::createPairing, [administration = at.administration](RequestContext& context) {
        // No body, or one that is no NewPairing, asks for a pairing without a name hint.
        NewPairing request;
        try {
            request = decodeJson<NewPairing>(context.body());
        } catch (const DecodeError&) {
            request = NewPairing{};
        }
        return administration->createPairing(request);
    });
}

void routes::pairingStatus(const Admin& at, Serves<wire::pairingStatus>) {
    route(
        at.admin, "/admin", wire::pairingStatus,
        [administration = at.administration](RequestContext& context) {
            if (!context.kept().has_value())
                context.kept() = administration->beginPairingStatus(context.pathParam("id"), context.query("seen"),
                                                                    waitParameter(context));
            const auto& wait = std::any_cast<const DeviceAdministration::StatusWait&>(context.kept());
            return heldAnswer(context, [&] { return administration->lookPairingStatus(wait, context.stopToken()); });
        },
        RouteRuns::Waits);
}

void routes::approvePairing(const Admin& at, Serves<wire::approvePairing>) {
    route(at.admin, "/admin", wire::approvePairing, [administration = at.administration](RequestContext& context) {
        return administration->approve(context.pathParam("id"));
    });
}

void routes::denyPairing(const Admin& at, Serves<wire::denyPairing>) {
    route(at.admin, "/admin", wire::denyPairing, [administration = at.administration](RequestContext& context) {
        administration->deny(context.pathParam("id"));
    });
}

void routes::cancelPairing(const Admin& at, Serves<wire::cancelPairing>) {
    route(at.admin, "/admin", wire::cancelPairing, [administration = at.administration](RequestContext& context) {
        administration->cancel(context.pathParam("id"));
    });
}

void routes::adminDevices(const Admin& at, Serves<wire::adminDevices>) {
    route(at.admin, "/admin", wire::adminDevices,
          [administration = at.administration](RequestContext&) { return administration->devices(); });
}

void routes::renameDevice(const Admin& at, Serves<wire::renameDevice>) {
    route(at.admin, "/admin", wire::renameDevice, [administration = at.administration](RequestContext& context) {
        const auto rename = decodeBody<DeviceRename>(context);
        return jsonResponse(administration->rename(context.pathParam("id"), rename.name));
    });
}

void routes::disconnectDevice(const Admin& at, Serves<wire::disconnectDevice>) {
    route(at.admin, "/admin", wire::disconnectDevice, [administration = at.administration](RequestContext& context) {
        administration->disconnect(context.pathParam("id"));
    });
}

void routes::removeDevice(const Admin& at, Serves<wire::removeDevice>) {
    route(at.admin, "/admin", wire::removeDevice, [administration = at.administration](RequestContext& context) {
        administration->remove(context.pathParam("id"));
    });
}

void registerAdminRoutes(RouteGroup& admin, std::shared_ptr<DeviceAdministration> administration) {
    const routes::Admin at{admin, administration};
    routes::createPairing(at, {});
    routes::pairingStatus(at, {});
    routes::approvePairing(at, {});
    routes::denyPairing(at, {});
    routes::cancelPairing(at, {});
    routes::adminDevices(at, {});
    routes::renameDevice(at, {});
    routes::disconnectDevice(at, {});
    routes::removeDevice(at, {});
}

void registerDeviceRoutes(Daemon::Listener listener, RouteGroup& v1, const DaemonServices& services,
                          SetupLinks setups) {
    switch (listener) {
        case Daemon::Listener::Tcp: registerPairingRoutes(v1, services.pairing, services.devices); break;
        case Daemon::Listener::Admin: {
            RouteGroup admin = v1.group("/admin");
            registerAdminRoutes(
                admin, std::make_shared<DeviceAdministration>(services.pairing, services.devices, std::move(setups)));
            break;
        }
        case Daemon::Listener::Agent: break;
    }
}

}  // namespace tolvan
