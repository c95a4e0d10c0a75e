#pragma once
// What the box's own user does with pairings and paired devices, in one place
// for the admin socket's routes and the in-process client, so both decide and
// fail alike: open a pairing with the setup links that lead to it, follow it
// with a long poll, approve, deny or cancel it, and list, rename, disconnect
// or remove a device named by its id or its name. It keeps no state: open
// pairings belong to the pairing service, devices to the device store.
//
// Thread rule: any thread, calls may overlap; the services guard their own
// state and no lock is held while a long poll waits.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/util/LongPoll.h"

namespace tolvan {

class DeviceStore;
class PairingService;
struct DeviceList;
struct NewPairing;
struct PairedDevice;
struct PairingOffer;

// The setup links of the running box for a pairing secret; none when the box
// has no TCP listener, so no device could reach it.
using SetupLinks = std::function<std::vector<BoxSetup>(const std::string& secret)>;

class DeviceAdministration {
public:
    DeviceAdministration(std::shared_ptr<PairingService> pairing, std::shared_ptr<DeviceStore> devices,
                         SetupLinks setups);

    // A new pairing (never approved by itself) with its setup links and the box's name.
    PairingOffer createPairing(const NewPairing& request);

    // One pairing, once its state is no longer `seen` ("waiting", or
    // "redeemed" for the device the pairing holds now), or when `wait` (at
    // most 30 seconds) has passed. Any other or no `seen`, or no positive
    // wait, answers at once. Throws notFound "no pairing <id>", before or
    // after the wait.
    Pairing pairingStatus(const std::string& id, const std::optional<std::string>& seen, std::chrono::milliseconds wait,
                          std::stop_token stop = {});
    // The same in steps, for a caller that waits without a thread: what the
    // poll waits past and until when, fixed at its start (throwing as
    // pairingStatus does), then one look.
    struct StatusWait {
        std::string id;
        std::optional<Pairing::State> seen;  // none: answer at once
        Clock::Steady::time_point deadline;  // on the pairing clock's steady side
    };
    StatusWait beginPairingStatus(const std::string& id, const std::optional<std::string>& seen,
                                  std::chrono::milliseconds wait);
    PollLook<Pairing> lookPairingStatus(const StatusWait& wait, const std::stop_token& stop);

    // The new device. Throws invalid "no device waits for this pairing".
    PairedDevice approve(const std::string& id);
    // Unknown or settled pairings are left alone without an error.
    void deny(const std::string& id);
    void cancel(const std::string& id);

    DeviceList devices() const;
    // `device` is an id, else a name compared without regard to case.
    // Throws notFound "no device <text>" or invalid "<n> devices are called <text>, use the id".
    PairedDevice rename(const std::string& device, const std::string& name);
    void disconnect(const std::string& device);
    void remove(const std::string& device);

private:
    const std::shared_ptr<PairingService> pairing_;
    const std::shared_ptr<DeviceStore> devices_;
    const SetupLinks setups_;
};

}  // namespace tolvan
