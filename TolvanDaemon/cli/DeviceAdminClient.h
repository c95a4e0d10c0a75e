#pragma once
// The calls the device command line makes of a box: its health, and the
// pairing and device administration that only the admin socket answers. Each
// call returns the wire record or throws APIError. The command line runs over
// RemoteDeviceLink through RemoteDeviceAdminClient; tests script a fake.

#include <chrono>
#include <string>

namespace tolvan {

struct Health;
struct NewPairing;
struct PairingOffer;
struct Pairing;
struct PairedDevice;
struct DeviceList;

class DeviceAdminClient {
public:
    virtual ~DeviceAdminClient() = default;

    // GET "health", unjudged; an unreadable answer fails with "bad_response".
    virtual Health health() = 0;
    virtual PairingOffer createPairing(const NewPairing& request) = 0;
    // Long poll: the pairing once its state is no longer `seen`, or when `wait` passed.
    virtual Pairing pairingStatus(const std::string& pairingId, const std::string& seen,
                                  std::chrono::milliseconds wait) = 0;
    virtual PairedDevice approvePairing(const std::string& pairingId) = 0;
    virtual void denyPairing(const std::string& pairingId) = 0;
    virtual void cancelPairing(const std::string& pairingId) = 0;
    virtual DeviceList adminDevices() = 0;
    // `device` is an id or a name; the box resolves it.
    virtual PairedDevice renameDevice(const std::string& device, const std::string& name) = 0;
    virtual void disconnectDevice(const std::string& device) = 0;
    virtual void removeDevice(const std::string& device) = 0;
};

}  // namespace tolvan
