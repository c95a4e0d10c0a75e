#pragma once
// The box's memory of the devices that may use it: paired and removed devices
// kept in "devices.json" (0600, replaced whole on every write), the key check
// of every TCP request, and which devices hold open connections. Only SHA-256
// digests of device keys are kept; the keys themselves never touch the disk.
//
// Thread rule: every method may be called from any thread. One mutex guards
// the state and is held only for short sections (the file write happens under
// it so writes never interleave); connections are closed and observers told
// after it is released, so an observer may call back into the store.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

class DeviceConnection;
class WorkerPool;

class DeviceStore : public std::enable_shared_from_this<DeviceStore> {
public:
    // One paired device as "devices.json" holds it.
    struct StoredDevice {
        std::string id;
        std::string name;
        DeviceKind kind = DeviceKind::Other;
        std::string keyHash;  // SHA-256 of the key, 64 lower-case hex digits
        Timestamp pairedAt;
        std::optional<Timestamp> lastSeen;
        std::optional<std::string> lastAddress;
        bool operator==(const StoredDevice&) const = default;
    };

    // A removed or replaced device, kept so its key is recognised as revoked.
    struct RemovedDevice {
        std::string id;
        std::string name;
        Timestamp removedAt;
        std::string keyHash;
        bool operator==(const RemovedDevice&) const = default;
    };

    // Exactly what "devices.json" holds.
    struct FileContent {
        std::vector<StoredDevice> devices;   // in order of approval
        std::vector<RemovedDevice> removed;  // oldest first
        bool operator==(const FileContent&) const = default;
    };

    // Results of a key check.
    struct AccessNone {
        bool operator==(const AccessNone&) const = default;
    };
    struct AccessDevice {
        std::string id;
        std::string name;
        bool operator==(const AccessDevice&) const = default;
    };
    struct AccessRemoved {
        std::string name;
        Timestamp at;
        bool operator==(const AccessRemoved&) const = default;
    };
    using Access = std::variant<AccessNone, AccessDevice, AccessRemoved>;

    static constexpr std::size_t kMaxRemoved = 100;
    static constexpr std::int64_t kSeenIntervalMillis = 30'000;
    static constexpr std::size_t kMaxNameLength = 60;

    // Creates the folder (with parents) and loads "devices.json" from it. A
    // corrupt file (one that does not decode, is empty, too large, or a
    // folder in its place) is moved aside under a new name beside it, one
    // line on `log` names it, and the store starts empty; the box must still
    // start. Other read failures and a folder that cannot be made throw.
    static std::shared_ptr<DeviceStore> open(const std::filesystem::path& folder, std::string boxName,
                                             LogSink log = standardErrorSink());

    // The computer's pretty host name, else its host name without ".local".
    static std::string defaultBoxName();

    // Control and format characters dropped, white space trimmed, at most 60
    // user-perceived characters. May be empty.
    static std::string cleanName(std::string_view name);

    // SHA-256 of the text as 64 lower-case hex digits.
    static std::string keyHash(std::string_view text);
    // Digests are compared in constant time, so timing tells nothing about
    // how close a guess came.
    static bool sameDigest(const std::string& a, const std::string& b);

    // Writes what the key check left to be written before it goes.
    ~DeviceStore();
    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;

    const std::string& boxName() const { return boxName_; }
    const std::filesystem::path& file() const { return file_; }

    // The key check of one request: `key` is the bearer text (empty when
    // none), `peer` the peer's IP address text. A device's `connection`
    // (when given) is tracked as trackConnection() does. `now` is the sighting
    // kept as lastSeen; the 30 s between writes of sightings and between
    // tellings of them count on `steadyNow`, so a stepped wall clock neither
    // stops them for a day nor makes every request write. Never throws.
    Access access(std::string_view key, const std::optional<std::string>& peer, Timestamp now,
                  Clock::Steady::time_point steadyNow, const std::shared_ptr<DeviceConnection>& connection = nullptr);

    // Records an open connection of an accepted device, once per connection.
    void trackConnection(const std::shared_ptr<DeviceConnection>& connection, const std::string& deviceID);

    // Paired devices with their online flag, earliest paired first.
    std::vector<PairedDevice> devices() const;
    std::optional<PairedDevice> device(const std::string& id) const;
    // An exact id, else a unique name compared ignoring case. Throws
    // DaemonError notFound / invalid.
    PairedDevice resolve(const std::string& text) const;

    // Throws DaemonError invalid ("a device needs a name") or notFound, or the
    // write's error (diskFull on a full disk); the old name then stays, in
    // memory too.
    PairedDevice rename(const std::string& id, std::string_view name);
    // Closes the device's connections; its key stays valid.
    void disconnect(const std::string& id);
    // Revokes the device and closes its connections, except `keep`. A failed
    // write is passed on and leaves the device paired and connected.
    void remove(const std::string& id, Timestamp now, const std::shared_ptr<DeviceConnection>& keep = nullptr);

    // What approving a pairing stored: the new device, its key (which the
    // store keeps only as a digest), and the id of a device it replaced.
    struct Admission {
        PairedDevice device;
        std::string key;
        std::optional<std::string> replaced;
    };

    // Stores a newly approved device under a fresh id with a fresh key and
    // writes the file. `replaces` revokes a paired device only when that
    // device has the same kind as the new one: a device pairing again keeps
    // its kind, and a newcomer must not be able to revoke whatever device id
    // it has learnt. Any other `replaces` is ignored. A failed write is passed
    // on with nothing changed, so no device exists whose key nobody holds.
    // Closes no connection and tells no observer, so a caller may hold its own
    // lock across it; the caller calls announce() afterwards, without locks.
    Admission admit(const std::string& name, DeviceKind kind, const std::string& address,
                    const std::optional<std::string>& replaces, Timestamp now);
    // Closes the replaced device's connections and tells the observers.
    void announce(const Admission& admission);

    // Observers are told, without detail, after any change; never removed.
    void observe(std::function<void()> observer);
    // Writes the file now; a failure is ignored (used at shutdown).
    void save();

    // Runs the file writes the key check asks for (the "last seen" of a
    // device, once per seen interval) off the thread that checks the key,
    // which may be an I/O thread that must never wait for the disk. By
    // default the store's own thread runs them; tests run them by hand.
    using Writes = std::function<void(std::function<void()> write)>;
    void setBackgroundWrites(Writes writes);

private:
    DeviceStore(std::filesystem::path file, std::string boxName, FileContent content);

    void persistLocked();
    // Encodes the file under mutex_ and writes it on `writes_`; a write made
    // meanwhile of a later state (persistLocked()) leaves it unwritten.
    void persistSeenLocked();
    void writeFile(const std::string& text, std::uint64_t generation);
    void notifyObservers();
    void closeConnections(const std::string& id, const DeviceConnection* except);
    void connectionClosed(const std::string& id, const DeviceConnection* connection);
    // Forgets a tracked connection once it closes.
    void watchClose(const std::shared_ptr<DeviceConnection>& connection, const std::string& deviceID);

    const std::string boxName_;
    const std::filesystem::path file_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    FileContent content_;
    std::optional<Clock::Steady::time_point> lastPersist_;         // none: the first accepted key writes at once
    std::map<std::string, Clock::Steady::time_point> seenSteady_;  // by device id: its last sighting since the start
    std::map<std::string, std::map<const DeviceConnection*, std::shared_ptr<DeviceConnection>>> channels_;

    std::uint64_t generation_ = 0;  // of the content, counted at each write
    Writes writes_;

    std::mutex fileMutex_;  // held across a write of the file; taken after mutex_
    // guarded by fileMutex_
    std::uint64_t written_ = 0;  // the generation the file holds

    std::mutex observersMutex_;
    // guarded by observersMutex_
    std::vector<std::function<void()>> observers_;

    // Last: it runs the writes still queued before the rest goes.
    std::unique_ptr<WorkerPool> writePool_;
};

void to_json(nlohmann::json& j, const DeviceStore::StoredDevice& v);
void from_json(const nlohmann::json& j, DeviceStore::StoredDevice& v);
void to_json(nlohmann::json& j, const DeviceStore::RemovedDevice& v);
void from_json(const nlohmann::json& j, DeviceStore::RemovedDevice& v);
void to_json(nlohmann::json& j, const DeviceStore::FileContent& v);
void from_json(const nlohmann::json& j, DeviceStore::FileContent& v);

}  // namespace tolvan
