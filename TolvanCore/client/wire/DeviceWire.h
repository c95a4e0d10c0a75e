#pragma once
// The agent notice, the administration of pairings and devices (answered
// only on the box's admin socket) and a device's own pairing calls, on the
// wire (see WireOp.h).

#include <chrono>
#include <string>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct AgentNotifyRequest;
struct AgentNotifyResult;
struct NewPairing;
struct PairingOffer;
struct Pairing;
struct PairedDevice;
struct DeviceList;
struct DeviceRename;
struct PairRedeem;
struct PairGranted;

// clang-format off
#define TOLVAN_DEVICE_WIRE(OP, C)                                                                                    \
    OP(C, plain, AgentNotifyResult, notifyAgent, AgentNotifyRequest, "POST", "/agents/notify", (),                   \
       (const AgentNotifyRequest& request), (request))                                                                \
    OP(C, plain, PairingOffer, createPairing, NewPairing, "POST", "/admin/pairings", (),                             \
       (const NewPairing& request), (request))                                                                        \
    /* Long poll: answers when the pairing's state is no longer `seen`, or when `wait` passed (the box caps it at   \
       30 s); a wait under a millisecond is not sent. */                                                              \
    OP(C, own, Pairing, pairingStatus, void, "GET", "/admin/pairings/:id", ("seen", "wait"),                         \
       (const std::string& pairingId, const std::string& seen, std::chrono::milliseconds wait),                       \
       (pairingId, seen, wait))                                                                                       \
    OP(C, plain, void, cancelPairing, void, "DELETE", "/admin/pairings/:id", (), (const std::string& pairingId),     \
       (pairingId))                                                                                                   \
    OP(C, plain, void, denyPairing, void, "POST", "/admin/pairings/:id/deny", (), (const std::string& pairingId),    \
       (pairingId))                                                                                                   \
    OP(C, plain, PairedDevice, approvePairing, void, "POST", "/admin/pairings/:id/approve", (),                      \
       (const std::string& pairingId), (pairingId))                                                                   \
    OP(C, plain, DeviceList, adminDevices, void, "GET", "/admin/devices", (), (), ())                                \
    /* The new name goes as a DeviceRename. */                                                                        \
    OP(C, own, PairedDevice, renameDevice, DeviceRename, "PATCH", "/admin/devices/:id", (),                          \
       (const std::string& deviceId, const std::string& name), (deviceId, name))                                      \
    OP(C, plain, void, disconnectDevice, void, "POST", "/admin/devices/:id/disconnect", (),                          \
       (const std::string& deviceId), (deviceId))                                                                     \
    OP(C, plain, void, removeDevice, void, "DELETE", "/admin/devices/:id", (), (const std::string& deviceId),        \
       (deviceId))                                                                                                    \
    OP(C, plain, PairedDevice, deviceSelf, void, "GET", "/devices/self", (), (), ())                                 \
    OP(C, plain, void, removeDeviceSelf, void, "DELETE", "/devices/self", (), (), ())
// clang-format on

namespace wire {
TOLVAN_DEVICE_WIRE(TOLVAN_WIRE_ROW, _)
// A device presents its pairing code to a box it has no key for yet (a call
// of its own, outside the list: it is no member of a client).
inline constexpr WireOp<PairRedeem, PairGranted> pair{{"pair", "POST", "/pair", {}}};
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/AgentRoutes.cpp and DeviceRoutes.cpp (see Serves).
namespace routes {
struct Agents;
struct Admin;
struct Pairings;
void notifyAgent(const Agents&, Serves<wire::notifyAgent>);
void createPairing(const Admin&, Serves<wire::createPairing>);
void pairingStatus(const Admin&, Serves<wire::pairingStatus>);
void cancelPairing(const Admin&, Serves<wire::cancelPairing>);
void denyPairing(const Admin&, Serves<wire::denyPairing>);
void approvePairing(const Admin&, Serves<wire::approvePairing>);
void adminDevices(const Admin&, Serves<wire::adminDevices>);
void renameDevice(const Admin&, Serves<wire::renameDevice>);
void disconnectDevice(const Admin&, Serves<wire::disconnectDevice>);
void removeDevice(const Admin&, Serves<wire::removeDevice>);
void deviceSelf(const Pairings&, Serves<wire::deviceSelf>);
void removeDeviceSelf(const Pairings&, Serves<wire::removeDeviceSelf>);
void pair(const Pairings&, Serves<wire::pair>);
}  // namespace routes
TOLVAN_DEVICE_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
