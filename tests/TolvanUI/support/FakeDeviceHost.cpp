/*
 * Plays the desktop's device host from plain containers guarded by one mutex. A pairing enters
 * through newPairing(), moves from waiting to redeemed in redeem(), and ends in approve(), which
 * also adds the device, or in deny(), cancelPairing() or expiry. No timer runs: time comes in as
 * an argument, and overdue pairings are marked when pairing() or cancelPairing() is called.
 * Methods that tell observers change the state under the lock, release it, and then call copies of
 * the observers. Helpers whose names end in Locked expect the caller to hold the mutex.
 */
#include "tests/TolvanUI/support/FakeDeviceHost.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tolvan::ui::testing {
namespace {

// A pairing counts as open before and after a device has redeemed it, until it is approved, denied
// or expired. settleLocked() and expireLocked() both rest on this test, so a state added here also
// becomes one that can be cancelled, denied and timed out.
bool isOpen(const Pairing::State& state) {
    return std::holds_alternative<Pairing::Waiting>(state) || std::holds_alternative<Pairing::Redeemed>(state);
}

}  // namespace

// Callers must have released mutex_ first, since it is taken here and std::mutex is not recursive.
void FakeDeviceHost::notifyDevices() {
    std::vector<std::function<void()>> observers;
    {
        std::scoped_lock lock(mutex_);
        // Copying the list lets the observers run without the lock, so one may call devices() or
        // even observeDevices() without deadlock. An observer added during a round is not in the
        // copy and first hears the next change.
        observers = deviceObservers_;
    }
    for (const auto& observer : observers) observer();
}

// Returns whether the state changed, which callers use to decide on a notification. An unknown id
// or a pairing that has already ended gives false, so a later cancel cannot overwrite an approval.
bool FakeDeviceHost::settleLocked(const std::string& id, Pairing::State state) {
    const auto it = pairings_.find(id);
    if (it == pairings_.end() || !isOpen(it->second.state)) return false;
    it->second.state = std::move(state);
    return true;
}

// The limit is inclusive: a pairing opened at 0 ms has expiresAt 600000 and is still open at
// 599999, but expired at 600000. Ended pairings keep their state.
void FakeDeviceHost::expireLocked(Timestamp now) {
    for (auto& [id, pairing] : pairings_)
        if (isOpen(pairing.state) && pairing.expiresAt <= now) pairing.state = Pairing::Expired{};
}

void FakeDeviceHost::redeem(const std::string& id, const std::string& name, DeviceKind kind,
                            const std::string& address) {
    {
        std::scoped_lock lock(mutex_);
        const auto it = pairings_.find(id);
        // A second redeem() of the same pairing returns here, so the first device's name, kind and
        // address stay and nobody is notified.
        if (it == pairings_.end() || !std::holds_alternative<Pairing::Waiting>(it->second.state)) return;
        it->second.state = Pairing::Redeemed{name, kind, address};
    }
    notifyDevices();
}

void FakeDeviceHost::addDevice(PairedDevice device) {
    {
        std::scoped_lock lock(mutex_);
        // Takes the device as given, with no check for an id already in the list.
        devices_.push_back(std::move(device));
    }
    notifyDevices();
}

void FakeDeviceHost::setOnline(const std::string& id, bool online) {
    std::scoped_lock lock(mutex_);
    for (PairedDevice& device : devices_)
        if (device.id == id) device.online = online;
}

void FakeDeviceHost::record(const RemoteGitWrite& write) {
    std::vector<std::function<void(const RemoteGitWrite&)>> observers;
    {
        std::scoped_lock lock(mutex_);
        // Inserting at the front gives remoteWrites() its newest-first order.
        writes_.insert(writes_.begin(), write);
        observers = writeObservers_;
    }
    // Runs on the reporting thread, with the lock released so that an observer can call
    // remoteWrites() itself.
    for (const auto& observer : observers) observer(write);
}

void FakeDeviceHost::record(const AgentQuery& query) {
    std::vector<std::function<void(const AgentQuery&)>> observers;
    {
        std::scoped_lock lock(mutex_);
        queries_.insert(queries_.begin(), query);
        observers = queryObservers_;
    }
    for (const auto& observer : observers) observer(query);
}

std::vector<std::string> FakeDeviceHost::calls() const {
    std::scoped_lock lock(mutex_);
    return calls_;
}

// Unlike pairing(), this takes no time and expires nothing, so a test sees the state exactly as it
// was last left.
std::optional<Pairing> FakeDeviceHost::stored(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    const auto it = pairings_.find(id);
    if (it == pairings_.end()) return std::nullopt;
    return it->second;
}

void FakeDeviceHost::drop(const std::string& id) {
    {
        std::scoped_lock lock(mutex_);
        pairings_.erase(id);
    }
    // Sent even when the id was unknown and nothing was erased.
    notifyDevices();
}

DeviceList FakeDeviceHost::devices() {
    std::scoped_lock lock(mutex_);
    return DeviceList{devices_};
}

void FakeDeviceHost::observeDevices(std::function<void()> observer) {
    std::scoped_lock lock(mutex_);
    deviceObservers_.push_back(std::move(observer));
}

std::vector<RemoteGitWrite> FakeDeviceHost::remoteWrites() {
    std::scoped_lock lock(mutex_);
    return writes_;
}

void FakeDeviceHost::observeRemoteWrites(std::function<void(const RemoteGitWrite&)> observer) {
    std::scoped_lock lock(mutex_);
    writeObservers_.push_back(std::move(observer));
}

std::vector<AgentQuery> FakeDeviceHost::agentQueries() {
    std::scoped_lock lock(mutex_);
    return queries_;
}

void FakeDeviceHost::observeAgentQueries(std::function<void(const AgentQuery&)> observer) {
    std::scoped_lock lock(mutex_);
    queryObservers_.push_back(std::move(observer));
}

// Ids, codes and secrets come from a counter, so tests can predict them. The first pairing gets
// the id 0000000000000001 and the code ABCD1001; the tenth gets 000000000000000a and ABCD1010, as
// the id is hexadecimal and the code decimal.
Pairing FakeDeviceHost::newPairing(Timestamp now) {
    Pairing pairing;
    {
        std::scoped_lock lock(mutex_);
        // Sixteen hex digits plus the terminating null.
        char id[17];
        std::snprintf(id, sizeof id, "%016x", nextPairing_);
        pairing.id = id;
        pairing.code = "ABCD" + std::to_string(1000 + nextPairing_).substr(0, 4);
        pairing.secret = std::string(60, 'c') + std::to_string(1000 + nextPairing_).substr(0, 4);
        ++nextPairing_;
        pairing.expiresAt = Timestamp::fromMillis(now.millisSinceEpoch + kLifetimeMillis);
        pairings_[pairing.id] = pairing;
        calls_.push_back("new " + pairing.id);
    }
    notifyDevices();
    return pairing;
}

std::optional<Pairing> FakeDeviceHost::pairing(const std::string& id, Timestamp now) {
    std::scoped_lock lock(mutex_);
    // Must come before the lookup, so that the copy returned already shows the expiry at this
    // time.
    expireLocked(now);
    const auto it = pairings_.find(id);
    if (it == pairings_.end()) return std::nullopt;
    return it->second;
}

void FakeDeviceHost::cancelPairing(const std::string& id, Timestamp now) {
    bool changed = false;
    {
        std::scoped_lock lock(mutex_);
        calls_.push_back("cancel " + id);
        // Expiring first means an overdue pairing has already ended when settleLocked() looks at
        // it; that call then returns false and no notification follows.
        expireLocked(now);
        changed = settleLocked(id, Pairing::Expired{});
    }
    if (changed) notifyDevices();
}

PairedDevice FakeDeviceHost::approve(const std::string& id, Timestamp now) {
    PairedDevice device;
    {
        std::scoped_lock lock(mutex_);
        // Logged before the check, so an approval that throws still shows up in calls().
        calls_.push_back("approve " + id);
        const auto it = pairings_.find(id);
        // Null for an unknown id as well as for a pairing in another state, so both fail with the
        // same error and leave devices_ untouched.
        const auto* redeemed = it == pairings_.end() ? nullptr : std::get_if<Pairing::Redeemed>(&it->second.state);
        if (!redeemed) throw std::runtime_error("no device waits for this pairing");
        device.id = "D" + std::to_string(nextDevice_++);
        device.name = redeemed->name;
        device.kind = redeemed->kind;
        device.pairedAt = now;
        device.lastAddress = redeemed->address;
        devices_.push_back(device);
        // Must stay last: redeemed points into the state replaced here, so its name, kind and
        // address have to be copied out before.
        it->second.state = Pairing::Approved{device.id, device.name};
    }
    notifyDevices();
    return device;
}

// The time is not used, so an overdue pairing that no call has expired yet ends as denied.
void FakeDeviceHost::deny(const std::string& id, Timestamp) {
    bool changed = false;
    {
        std::scoped_lock lock(mutex_);
        calls_.push_back("deny " + id);
        changed = settleLocked(id, Pairing::Denied{});
    }
    if (changed) notifyDevices();
}

PairedDevice FakeDeviceHost::rename(const std::string& id, const std::string& name) {
    PairedDevice renamed;
    {
        std::scoped_lock lock(mutex_);
        calls_.push_back("rename " + id + " " + name);
        // An empty name finds no such character either and is refused too. The blank check comes
        // before the lookup, so a blank name for an unknown device reports the name. An accepted
        // name is stored with its outer spaces.
        if (name.find_first_not_of(" \t\n") == std::string::npos) throw std::runtime_error("a device needs a name");
        auto it = std::find_if(devices_.begin(), devices_.end(), [&](const PairedDevice& d) { return d.id == id; });
        if (it == devices_.end()) throw std::runtime_error("no device " + id);
        it->name = name;
        renamed = *it;
    }
    notifyDevices();
    return renamed;
}

void FakeDeviceHost::disconnect(const std::string& id) {
    std::scoped_lock lock(mutex_);
    calls_.push_back("disconnect " + id);
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const PairedDevice& d) { return d.id == id; });
    if (it == devices_.end()) throw std::runtime_error("no device " + id);
    // Like the store: connections close, nothing is written, nobody is told.
    it->online = false;
}

void FakeDeviceHost::remove(const std::string& id, Timestamp) {
    {
        std::scoped_lock lock(mutex_);
        calls_.push_back("remove " + id);
        auto it = std::find_if(devices_.begin(), devices_.end(), [&](const PairedDevice& d) { return d.id == id; });
        if (it == devices_.end()) throw std::runtime_error("no device " + id);
        // The pairing that led to the device keeps its approved state, and nextDevice_ does not go
        // back, so a later approval gets a fresh id.
        devices_.erase(it);
    }
    notifyDevices();
}

// Needs no lock, as it reads no member. The answer is never empty: the hosts and box name are
// fixed, while port, pin and secret are passed through.
std::optional<BoxSetup> FakeDeviceHost::setup(const std::string& secret, int port, const std::string& pin) {
    BoxSetup setup;
    setup.url = "https://100.100.1.2:" + std::to_string(port);
    setup.alternates = {"https://192.168.1.20:" + std::to_string(port)};
    setup.pin = pin;
    setup.code = secret;
    setup.boxName = "studio";
    return setup;
}

}  // namespace tolvan::ui::testing
