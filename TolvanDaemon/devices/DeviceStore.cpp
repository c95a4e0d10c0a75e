/*
 * Keeps the paired and removed devices in memory, checks the keys devices present and mirrors both
 * lists to one JSON file. mutex_ guards the lists and the open connections, fileMutex_ the file,
 * observersMutex_ the observers. Pairing, renaming and removing write the file before they return
 * and are rolled back if that fails, while last-seen times are handed to a background writer.
 * Connections are closed and observers called only after mutex_ is released, since both can lead
 * back into the store. admit must be followed by announce.
 */
#include "TolvanDaemon/devices/DeviceStore.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>

#include <openssl/crypto.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/devices/PairingCode.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/CorruptFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/base/StateRollback.h"
#include "TolvanDaemon/http/DeviceConnection.h"
#include "TolvanDaemon/http/WorkerPool.h"

namespace tolvan {
namespace {

// Thousands of devices fit in well under a megabyte.
constexpr std::size_t kMaxFileBytes = 8u << 20;

// One field list serves both encoding and decoding, so the two cannot drift apart. The quoted
// names are the keys in the file: changing one changes how files already on disk are read.
constexpr auto kStoredFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("kind", v.kind);
    field("keyHash", v.keyHash);
    field("pairedAt", v.pairedAt);
    field("lastSeen", v.lastSeen);
    field("lastAddress", v.lastAddress);
};

// The key's hash stays with a removed device, so that access can still recognise its key and
// answer that it was removed.
constexpr auto kRemovedFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("removedAt", v.removedAt);
    field("keyHash", v.keyHash);
};

constexpr auto kContentFields = [](auto& v, auto& field) {
    field("devices", v.devices);
    field("removed", v.removed);
};

// A gap of exactly the interval does not count. Steady times are used, so setting the wall clock
// has no effect.
bool moreThanSeenInterval(Clock::Steady::time_point earlier, Clock::Steady::time_point later) {
    return later - earlier > std::chrono::milliseconds(DeviceStore::kSeenIntervalMillis);
}

// Covers line breaks and also invisible characters such as U+202E, which reverses the direction of
// the text after it.
bool isControlOrFormat(UChar32 c) {
    const auto type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

// Compares by full Unicode case folding, so "STRASSE" equals "straße". The text is not normalized:
// an "é" in one code point differs from "e" plus an accent.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const auto ua = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())));
    const auto ub = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size())));
    return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}

// Takes spaces and line ends off the back but only spaces off the front.
std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

// PRETTY_HOSTNAME of /etc/machine-info, the name the desktop shows for the computer.
std::string prettyHostName() {
    std::ifstream in("/etc/machine-info");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("PRETTY_HOSTNAME=")) continue;
        // 16 is the length of "PRETTY_HOSTNAME=".
        std::string value = trimmedLine(line.substr(16));
        // Takes off one pair of matching quotes, so "Desk" in quotes gives Desk. The size check
        // keeps a lone quote from being taken for a pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::shared_ptr<DeviceStore> DeviceStore::open(const std::filesystem::path& folder, std::string boxName, LogSink log) {
    ensureDirectory(folder);
    // A damaged list must not keep the box from starting; keeping the file
    // beside it loses nothing, and every device simply pairs again.
    const StateFile file(folder / "devices.json", "the paired and removed devices", kMaxFileBytes, std::move(log));
    FileContent content =
        file.load<FileContent>([](const std::string& text, bool&) { return decodeJson<FileContent>(text); },
                               [](const FileContent&) { return "started with no paired devices"; })
            .value;
    // The store must be owned by a shared_ptr, because watchClose takes a weak pointer to it.
    return std::shared_ptr<DeviceStore>(new DeviceStore(file.path(), std::move(boxName), std::move(content)));
}

DeviceStore::DeviceStore(std::filesystem::path file, std::string boxName, FileContent content)
    : boxName_(std::move(boxName)),
      file_(std::move(file)),
      content_(std::move(content)),
      writePool_(std::make_unique<WorkerPool>(1, 16)) {
    writes_ = [this](std::function<void()> write) {
        // A full queue (the disk stalls for minutes): written here instead,
        // rather than lost.
        if (!writePool_->trySubmit(write)) write();
    };
}

// Waiting writes hold a plain `this`, so the pool is shut down before any member is destroyed.
DeviceStore::~DeviceStore() { writePool_->shutdown(); }

std::string DeviceStore::defaultBoxName() {
    if (std::string pretty = prettyHostName(); !pretty.empty()) return pretty;
    // Zeroed and one byte longer than the size handed to gethostname, so the name ends in a null
    // even if it was cut.
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    std::string name = host;
    // ".local" has six characters: "studio.local" becomes "studio".
    if (name.ends_with(".local")) name.resize(name.size() - 6);
    return name;
}

// Filters first, then trims, then cuts to length, so characters that are dropped use up none of
// the allowed length. A name made only of control characters comes out empty, which rename
// refuses.
std::string DeviceStore::cleanName(std::string_view name) {
    std::string kept;
    kept.reserve(name.size());
    int32_t i = 0;
    const auto size = static_cast<int32_t>(name.size());
    while (i < size) {
        const int32_t start = i;
        UChar32 c = 0;
        // Moves i past the character, or past a broken sequence, for which c turns negative.
        // `start` remembers where its bytes began.
        U8_NEXT(name.data(), i, size, c);
        if (c < 0) {
            kept += "\xEF\xBF\xBD";  // broken UTF-8 reads as U+FFFD
            continue;
        }
        if (!isControlOrFormat(c)) kept.append(name.data() + start, static_cast<std::size_t>(i - start));
    }
    const std::string_view trimmed = trimSpacesAndLineEnds(kept);
    return std::string(firstGraphemes(trimmed, kMaxNameLength));
}

// CRYPTO_memcmp takes the same time wherever the first difference is, so timing does not show how
// much of a digest matched. It needs equal lengths, hence the size check first.
bool DeviceStore::sameDigest(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The file holds this hash and not the key. A digest taken from a connection must have the same
// form, since access compares either one with the stored hash.
std::string DeviceStore::keyHash(std::string_view text) { return sha256Hex(text); }

// Answers which device a key belongs to: a paired one, a removed one or none. A match also updates
// the last-seen time and address and tracks the connection, which is what makes the device show as
// online.
DeviceStore::Access DeviceStore::access(std::string_view key, const std::optional<std::string>& peer, Timestamp now,
                                        Clock::Steady::time_point steadyNow,
                                        const std::shared_ptr<DeviceConnection>& connection) {
    const std::optional<std::string> id = DeviceKey::deviceID(key);
    if (!id) return AccessNone{};
    // Worked out before the lock is taken, so hashing holds up no other request.
    const std::string digest = connection ? connection->keyDigests().digest(key) : keyHash(key);

    Access result = AccessNone{};
    bool tell = false;
    bool tracked = false;
    {
        std::scoped_lock lock(mutex_);
        const auto device = std::find_if(content_.devices.begin(), content_.devices.end(),
                                         [&](const StoredDevice& d) { return d.id == *id; });
        if (device != content_.devices.end()) {
            // A wrong key for a known id gets the same answer as an unknown id, and it leaves
            // before last-seen data is touched.
            if (!sameDigest(device->keyHash, digest)) return AccessNone{};
            device->lastSeen = now;
            if (peer) device->lastAddress = *peer;
            const auto previous = seenSteady_.find(device->id);
            // Observers hear of a device on its first access since the store was opened, or after
            // a gap longer than the interval. The gap runs from the previous access, so a device
            // that keeps sending requests does not notify each time.
            tell = previous == seenSteady_.end() || moreThanSeenInterval(previous->second, steadyNow);
            seenSteady_[device->id] = steadyNow;
            // One time for the whole store, not one per device: however many devices are active,
            // this starts at most one write per interval.
            if (!lastPersist_ || moreThanSeenInterval(*lastPersist_, steadyNow)) {
                lastPersist_ = steadyNow;
                persistSeenLocked();
            }
            result = AccessDevice{device->id, device->name};
            // Under the same lock, so a request takes the store's lock once;
            // a connection tracked already builds no entry to throw away.
            if (connection) tracked = channels_[device->id].try_emplace(connection.get(), connection).second;
        } else {
            const auto removed = std::find_if(content_.removed.begin(), content_.removed.end(),
                                              [&](const RemovedDevice& d) { return d.id == *id; });
            // Only the right key learns of the removal; a bare id with another key gets none.
            if (removed != content_.removed.end() && sameDigest(removed->keyHash, digest))
                result = AccessRemoved{removed->name, removed->removedAt};
        }
    }
    // A newly tracked connection puts the device online.
    if (tell || tracked) notifyObservers();
    // `tracked` is set only beside an AccessDevice result, so the get cannot throw. The lock is
    // released by now, as the close callback takes it itself.
    if (tracked) watchClose(connection, std::get<AccessDevice>(result).id);
    return result;
}

// For a connection whose device is already known. A second call for the same pair changes nothing,
// so the connection gets no second close callback.
void DeviceStore::trackConnection(const std::shared_ptr<DeviceConnection>& connection, const std::string& deviceID) {
    if (!connection) return;
    {
        std::scoped_lock lock(mutex_);
        auto& open = channels_[deviceID];
        if (!open.try_emplace(connection.get(), connection).second) return;
    }
    notifyObservers();
    watchClose(connection, deviceID);
}

void DeviceStore::watchClose(const std::shared_ptr<DeviceConnection>& connection, const std::string& deviceID) {
    // The close notification must not keep the store alive, nor reach a
    // store that has gone.
    std::weak_ptr<DeviceStore> weak = weak_from_this();
    // Serves only as the map key and is never followed. A shared pointer kept in the connection's
    // own callback could keep that connection alive.
    const DeviceConnection* identity = connection.get();
    connection->onClose([weak, deviceID, identity] {
        if (const auto store = weak.lock()) store->connectionClosed(deviceID, identity);
    });
}

// Does nothing if the connection is not tracked under this device.
void DeviceStore::connectionClosed(const std::string& id, const DeviceConnection* connection) {
    std::shared_ptr<DeviceConnection> dropped;  // released outside the lock
    {
        std::scoped_lock lock(mutex_);
        const auto entry = channels_.find(id);
        if (entry == channels_.end()) return;
        const auto it = entry->second.find(connection);
        if (it == entry->second.end()) return;
        dropped = std::move(it->second);
        entry->second.erase(it);
        // A device counts as online when it has an entry in channels_, so an empty entry left
        // behind would show it online with no connection open.
        if (entry->second.empty()) channels_.erase(entry);
    }
    notifyObservers();
}

// Copies under the lock and sorts after it. Devices paired at the same moment keep their stored
// order.
std::vector<PairedDevice> DeviceStore::devices() const {
    std::vector<PairedDevice> out;
    {
        std::scoped_lock lock(mutex_);
        out.reserve(content_.devices.size());
        for (const StoredDevice& d : content_.devices)
            out.push_back(
                PairedDevice{d.id, d.name, d.kind, d.pairedAt, d.lastSeen, d.lastAddress, channels_.contains(d.id)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PairedDevice& a, const PairedDevice& b) { return a.pairedAt < b.pairedAt; });
    return out;
}

std::optional<PairedDevice> DeviceStore::device(const std::string& id) const {
    for (PairedDevice& d : devices())
        if (d.id == id) return std::move(d);
    return std::nullopt;
}

PairedDevice DeviceStore::resolve(const std::string& text) const {
    std::vector<PairedDevice> all = devices();
    // An id wins over a name, so a device named like another's id cannot take its place.
    for (PairedDevice& d : all)
        if (d.id == text) return std::move(d);
    // A name must fit exactly one device. With two called "Phone", "phone" is refused with a
    // request for the id rather than picking one.
    std::vector<PairedDevice> named;
    for (PairedDevice& d : all)
        if (equalIgnoringCase(d.name, text)) named.push_back(std::move(d));
    if (named.size() == 1) return std::move(named.front());
    if (named.size() > 1)
        throw DaemonError::invalid(std::to_string(named.size()) + " devices are called " + echoed(text) +
                                   ", use the id");
    throw DaemonError::notFound("no device " + echoed(text));
}

PairedDevice DeviceStore::rename(const std::string& id, std::string_view name) {
    const std::string clean = cleanName(name);
    if (clean.empty()) throw DaemonError::invalid("a device needs a name");
    {
        std::scoped_lock lock(mutex_);
        const auto device = std::find_if(content_.devices.begin(), content_.devices.end(),
                                         [&](const StoredDevice& d) { return d.id == id; });
        if (device == content_.devices.end()) throw DaemonError::notFound("no device " + echoed(id));
        // If the write throws, keep is not reached and the old content comes back, so memory does
        // not run ahead of the file.
        StateRollback rollback(content_);
        device->name = clean;
        persistLocked();
        rollback.keep();
    }
    notifyObservers();
    // Read again after the lock is released, to fill in the online state. Another call may have
    // removed the device meanwhile, which ends in notFound.
    if (std::optional<PairedDevice> renamed = device(id)) return std::move(*renamed);
    throw DaemonError::notFound("no device " + echoed(id));
}

// Closes the open connections only. The device stays paired and its key still works, so it may
// connect again.
void DeviceStore::disconnect(const std::string& id) {
    {
        std::scoped_lock lock(mutex_);
        const bool known = std::any_of(content_.devices.begin(), content_.devices.end(),
                                       [&](const StoredDevice& d) { return d.id == id; });
        if (!known) throw DaemonError::notFound("no device " + echoed(id));
    }
    // Each closed connection removes itself through its close notification.
    closeConnections(id, nullptr);
}

// Takes the device off the list before closing its connections, so one that reconnects at once is
// already refused. `keep` names a connection to leave open.
void DeviceStore::remove(const std::string& id, Timestamp now, const std::shared_ptr<DeviceConnection>& keep) {
    {
        std::scoped_lock lock(mutex_);
        const auto device = std::find_if(content_.devices.begin(), content_.devices.end(),
                                         [&](const StoredDevice& d) { return d.id == id; });
        if (device == content_.devices.end()) throw DaemonError::notFound("no device " + echoed(id));
        StateRollback rollback(content_);
        // Copied before the erase, which ends the iterator's life.
        content_.removed.push_back(RemovedDevice{device->id, device->name, now, device->keyHash});
        content_.devices.erase(device);
        // Drops the oldest removals once there are more than kMaxRemoved. A key that falls off the
        // list is from then on answered as unknown, not as removed.
        if (content_.removed.size() > kMaxRemoved)
            content_.removed.erase(content_.removed.begin(),
                                   content_.removed.end() - static_cast<std::ptrdiff_t>(kMaxRemoved));
        persistLocked();
        rollback.keep();
    }
    closeConnections(id, keep.get());
    notifyObservers();
}

// Stores a new device and returns its key, optionally retiring the device it replaces. It neither
// closes the old device's connections nor tells observers; announce does both and must come after,
// as it takes the lock held here.
DeviceStore::Admission DeviceStore::admit(const std::string& name, DeviceKind kind, const std::string& address,
                                          const std::optional<std::string>& replaces, Timestamp now) {
    Admission admission;
    // Held to the end, so no other call can take the new id between the check and the insert.
    std::scoped_lock lock(mutex_);
    const auto findStored = [this](const std::string& id) {
        return std::find_if(content_.devices.begin(), content_.devices.end(),
                            [&](const StoredDevice& d) { return d.id == id; });
    };
    std::string id = randomHex(8);
    while (findStored(id) != content_.devices.end()) id = randomHex(8);
    // The key carries the id, which access reads back out of it. Only the hash is stored, so the
    // admission is the one place the caller can get the key from.
    admission.key = DeviceKey::make(id);

    StateRollback rollback(content_);
    if (replaces) {
        const auto old = findStored(*replaces);
        // Only a device of the same kind is replaced. Otherwise the old one stays paired and
        // `replaced` stays empty, so announce closes nothing.
        if (old != content_.devices.end() && old->kind == kind) {
            content_.removed.push_back(RemovedDevice{old->id, old->name, now, old->keyHash});
            content_.devices.erase(old);
            admission.replaced = *replaces;
        }
    }
    content_.devices.push_back(StoredDevice{.id = id,
                                            .name = name,
                                            .kind = kind,
                                            .keyHash = keyHash(admission.key),
                                            .pairedAt = now,
                                            .lastSeen = std::nullopt,
                                            .lastAddress = address});
    // If this throws, the rollback undoes the new device and the retired one together, and the
    // caller gets no key.
    persistLocked();
    rollback.keep();
    admission.device = PairedDevice{id, name, kind, now, std::nullopt, address, false};
    return admission;
}

void DeviceStore::announce(const Admission& admission) {
    if (admission.replaced) closeConnections(*admission.replaced, nullptr);
    notifyObservers();
}

// Collects the connections under the lock and closes them after it. A close leads to
// connectionClosed, which takes the same lock and changes the map being walked here.
void DeviceStore::closeConnections(const std::string& id, const DeviceConnection* except) {
    std::vector<std::shared_ptr<DeviceConnection>> toClose;
    {
        std::scoped_lock lock(mutex_);
        if (const auto entry = channels_.find(id); entry != channels_.end())
            for (const auto& [identity, connection] : entry->second)
                if (identity != except) toClose.push_back(connection);
    }
    for (const auto& connection : toClose) connection->close();
}

void DeviceStore::observe(std::function<void()> observer) {
    std::scoped_lock lock(observersMutex_);
    observers_.push_back(std::move(observer));
}

void DeviceStore::notifyObservers() {
    std::vector<std::function<void()>> copy;
    {
        std::scoped_lock lock(observersMutex_);
        // Observers run on a copy without the lock, so one may call observe itself. An observer
        // added that way is first called in the next round.
        copy = observers_;
    }
    for (const auto& observer : copy) observer();
}

void DeviceStore::save() {
    std::scoped_lock lock(mutex_);
    try {
        persistLocked();
    } catch (const std::exception&) {
        // At shutdown there is nobody left to tell; the last good file stays.
    }
}

// The caller holds mutex_. The write happens in place and its errors pass through, which the
// rollbacks in rename, remove and admit depend on.
void DeviceStore::persistLocked() {
    const std::uint64_t generation = ++generation_;
    writeFile(encodeJson(content_, true), generation);
}

// The caller holds mutex_. Only the encoding is done here, so requests need not wait for the disk.
void DeviceStore::persistSeenLocked() {
    std::string text;
    try {
        text = encodeJson(content_, true);
    } catch (const std::exception&) {
        return;  // lastSeen is bookkeeping; the next write of any kind carries it.
    }
    // Numbered under mutex_, so the numbers follow the order of the states even if the writes
    // reach the file in another order.
    const std::uint64_t generation = ++generation_;
    // Without the lock on the store: what it holds is in the text already.
    writes_([this, text = std::move(text), generation] {
        try {
            writeFile(text, generation);
        } catch (const std::exception&) {
            // As above: the next write of any kind carries it.
        }
    });
}

// Keeps an older state from replacing a newer one: if last-seen text 7 is still waiting when a
// rename writes 8, then 7 finds 8 on disk and is dropped. fileMutex_ may be taken while mutex_ is
// held, so code holding it must not take mutex_.
void DeviceStore::writeFile(const std::string& text, std::uint64_t generation) {
    std::scoped_lock lock(fileMutex_);
    // A later state is on disk already: writing this one would take it back.
    if (written_ > generation) return;
    // writeFileAtomically creates the replacement with mode 0600 itself, so
    // the file is private whatever the umask or the old file's mode.
    writeFileAtomically(file_, text, 0600);
    // Set only after the write succeeded, so a failed one does not hold back those that follow.
    written_ = generation;
}

void DeviceStore::setBackgroundWrites(Writes writes) {
    // persistSeenLocked calls writes_ under this lock, so it cannot be swapped in the middle of a
    // call.
    std::scoped_lock lock(mutex_);
    writes_ = std::move(writes);
}

// The JSON library finds these functions through the namespace of their argument, so they must
// stay in the same one as DeviceStore.
void to_json(nlohmann::json& j, const DeviceStore::StoredDevice& v) { encodeRecord(j, v, kStoredFields); }
void from_json(const nlohmann::json& j, DeviceStore::StoredDevice& v) {
    decodeRecord(j, v, kStoredFields, "StoredDevice");
}
void to_json(nlohmann::json& j, const DeviceStore::RemovedDevice& v) { encodeRecord(j, v, kRemovedFields); }
void from_json(const nlohmann::json& j, DeviceStore::RemovedDevice& v) {
    decodeRecord(j, v, kRemovedFields, "RemovedDevice");
}
void to_json(nlohmann::json& j, const DeviceStore::FileContent& v) { encodeRecord(j, v, kContentFields); }
void from_json(const nlohmann::json& j, DeviceStore::FileContent& v) {
    decodeRecord(j, v, kContentFields, "FileContent");
}

}  // namespace tolvan
