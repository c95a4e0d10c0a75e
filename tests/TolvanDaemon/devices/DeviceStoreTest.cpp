/*
 * Checks the store of paired and removed devices: how it loads devices.json, judges a key, and
 * writes, reports and undoes changes. Most tests use a fixture that writes a known file, opens a
 * store on it and counts the store's notifications. Times are passed in on two separate clocks,
 * connections are fakes closed by hand, and background writes can be queued, so each step happens
 * when the test says so. Changes such as a rename are written before the call returns, while a key
 * check only hands its write on. Several tests therefore compare the store's answer with the
 * file's content at the same moment.
 */
#include "TolvanDaemon/devices/DeviceStore.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/DeviceConnection.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// The base in milliseconds for the wall clock times; tests give only offsets from it.
constexpr std::int64_t kStart = 1'700'000'000'000;

Timestamp at(std::int64_t offsetMillis) { return Timestamp{kStart + offsetMillis}; }
// The steady clock has a base of its own, so a test can move the wall clock while this one runs on
// evenly.
Clock::Steady::time_point steadyAt(std::int64_t offsetMillis) {
    return Clock::Steady::time_point(std::chrono::milliseconds(5'000'000 + offsetMillis));
}

// A connection whose closing the test finishes by hand, as the server
// finishes it later on its own thread.
class FakeConnection final : public DeviceConnection {
public:
    // Only counts the request. The connection still counts as open until finishClose, which lets a
    // test look at the time between the two.
    void close() override {
        std::scoped_lock lock(mutex_);
        ++closeRequests_;
    }
    void onClose(std::function<void()> closed) override {
        std::unique_lock lock(mutex_);
        if (closed_) {
            // The callback runs without the lock, because it may call back into this connection
            // and the mutex cannot be locked twice by one thread.
            lock.unlock();
            closed();
            return;
        }
        callbacks_.push_back(std::move(closed));
    }
    void finishClose() {
        std::vector<std::function<void()>> callbacks;
        {
            std::scoped_lock lock(mutex_);
            closed_ = true;
            // Swapping the list out under the lock gives each callback one run: a second
            // finishClose finds the list empty, and an onClose arriving meanwhile sees closed_ and
            // calls back at once.
            callbacks.swap(callbacks_);
        }
        for (auto& callback : callbacks) callback();
    }
    int closeRequests() const {
        std::scoped_lock lock(mutex_);
        return closeRequests_;
    }

private:
    mutable std::mutex mutex_;
    int closeRequests_ = 0;
    bool closed_ = false;
    std::vector<std::function<void()>> callbacks_;
};

// Keeps the plain key next to its id, since the stored entry holds only the key's hash and the
// tests must present the key itself.
struct Seeded {
    std::string id;
    std::string key;
};

DeviceStore::StoredDevice stored(const Seeded& s, std::string name, std::int64_t pairedAt) {
    return DeviceStore::StoredDevice{.id = s.id,
                                     .name = std::move(name),
                                     .kind = DeviceKind::Ipad,
                                     .keyHash = DeviceStore::keyHash(s.key),
                                     .pairedAt = at(pairedAt)};
}

Seeded seed(std::string id) {
    // The key is made before the id is moved into the result; afterwards the id's content would be
    // unspecified.
    std::string key = DeviceKey::make(id);
    return Seeded{std::move(id), std::move(key)};
}

// Writes past the store, so an already open store does not notice; tests that use it open the
// store again.
void writeContent(const fs::path& folder, const DeviceStore::FileContent& content) {
    ensureDirectory(folder);
    writeFileAtomically(folder / "devices.json", encodeJson(content, true));
}

DeviceStore::FileContent readContent(const fs::path& folder) {
    // The file must exist, as the optional is dereferenced without a check.
    return decodeJson<DeviceStore::FileContent>(*readFileIfExists(folder / "devices.json"));
}

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return st.st_mode & 07777;
}

class DeviceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The iPad stands first in the file but was paired later, at 10 against 5. Tests that read
        // the file find it at index 0, while devices() lists the phone first.
        content.devices = {stored(ipad, "iPad", 10), stored(phone, "Phone", 5)};
        content.removed = {DeviceStore::RemovedDevice{
            .id = gone.id, .name = "Old laptop", .removedAt = at(-50), .keyHash = DeviceStore::keyHash(gone.key)}};
        writeContent(dir.path(), content);
        // Opened after the file is written, because the content is loaded here.
        store = DeviceStore::open(dir.path(), "studio");
        store->observe([this] { ++notified; });
    }

    // Declared before the store, so the folder is still there while the store is being destroyed.
    TempDir dir;
    Seeded ipad = seed("00000000000000a1");
    Seeded phone = seed("00000000000000b2");
    Seeded gone = seed("00000000000000c3");
    DeviceStore::FileContent content;
    std::shared_ptr<DeviceStore> store;
    // Observers run on whichever thread changed the store, several at once.
    std::atomic<int> notified = 0;
};

TEST(DeviceStoreOpen, MissingFileGivesAnEmptyStoreAndNoFileUntilTheFirstWrite) {
    TempDir dir;
    const fs::path folder = dir / "a" / "b" / "box";
    const auto store = DeviceStore::open(folder, "studio");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(store->devices().empty());
    // Opening creates the missing folders, nested ones too, but leaves the file to the first save.
    EXPECT_FALSE(fs::exists(folder / "devices.json"));
    EXPECT_EQ(store->boxName(), "studio");
    store->save();
    EXPECT_EQ(readContent(folder), DeviceStore::FileContent{});
    EXPECT_EQ(modeOf(folder / "devices.json"), 0600u);
}

TEST(DeviceStoreOpen, LoadsEntriesWithoutLastSeenOrLastAddressAsAbsent) {
    TempDir dir;
    std::ofstream(dir / "devices.json") << R"({"devices":[{"id":"d1","keyHash":"00","kind":"watch","name":"W",)"
                                           R"("pairedAt":"2025-01-02T03:04:05.006Z","extra":1}],"removed":[]})";
    const auto store = DeviceStore::open(dir.path(), "studio");
    const auto devices = store->devices();
    ASSERT_EQ(devices.size(), 1u);
    // The kind "watch" is not known and loads as Other, and the unknown "extra" field is passed
    // over, so neither makes the file count as corrupt.
    EXPECT_EQ(devices[0].kind, DeviceKind::Other);
    EXPECT_FALSE(devices[0].lastSeen);
    EXPECT_FALSE(devices[0].lastAddress);
    EXPECT_FALSE(devices[0].online);
}

TEST(DeviceStoreOpen, MovesAnUndecodableFileAsideAndStartsEmpty) {
    const char* broken[] = {
        R"({"devices":[]})",  // "removed" is required
        R"({"devices":[{"id":"d1"}],"removed":[]})",
        "{\"devices\":[",
        "\xff\xfe not json",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        TempDir dir;
        const fs::path file = dir / "devices.json";
        // Takes the first name for a file set aside, so the one under test has to go to the next,
        // "-2".
        std::ofstream(dir / "devices.json.corrupt") << "an earlier casualty";
        std::ofstream(file) << text;

        ::testing::internal::CaptureStderr();
        const auto store = DeviceStore::open(dir.path(), "studio");
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(store->devices().empty());
        EXPECT_FALSE(fs::exists(file));
        // Nothing on disk is lost: the earlier file keeps its name, the new one takes the next.
        EXPECT_EQ(*readFileIfExists(dir / "devices.json.corrupt"), "an earlier casualty");
        EXPECT_EQ(*readFileIfExists(dir / "devices.json.corrupt-2"), text);
        EXPECT_TRUE(err.starts_with("tolvand: ")) << err;
        EXPECT_NE(err.find((dir / "devices.json.corrupt-2").string()), std::string::npos) << err;
        // One line break means one message for each file set aside, even where the broken text
        // itself is odd.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

        // With the broken file out of the way, a save writes a fresh and empty one under the usual
        // name.
        store->save();
        EXPECT_EQ(readContent(dir.path()), DeviceStore::FileContent{});
    }
}

TEST(DeviceStoreOpen, MovesAnImplausiblyLargeFileAside) {
    TempDir dir;
    std::ofstream(dir / "devices.json") << "{";
    // 9u << 20 is 9 * 1,048,576 = 9,437,184 bytes. The size below is compared after the move, so
    // the file must be set aside whole and not cut short.
    fs::resize_file(dir / "devices.json", 9u << 20);  // sparse: cheap to make
    ::testing::internal::CaptureStderr();
    const auto store = DeviceStore::open(dir.path(), "studio");
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store->devices().empty());
    EXPECT_EQ(fs::file_size(dir / "devices.json.corrupt"), 9u << 20);
}

TEST(DeviceStoreOpen, EveryKindOfCorruptFileIsSetAsideAndALaterOneTakesTheNextName) {
    for (const auto& damage : testing::corruptCases(R"({"devices":[],"removed":[]})")) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const fs::path file = dir / "devices.json";
        testing::plantCorrupt(damage, file);
        // Catches the messages through the sink given to open, where the tests above read them
        // from stderr.
        testing::LogLines log;
        auto store = DeviceStore::open(dir.path(), "studio", log.sink());

        EXPECT_TRUE(store->devices().empty());
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "devices.json.corrupt"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.naming(dir / "devices.json.corrupt"), 1u);
        store->save();
        EXPECT_EQ(readContent(dir.path()), DeviceStore::FileContent{});

        // A second damaged file in the same folder: the first one set aside must keep its name and
        // content, and this one takes "-2" with one more message.
        std::ofstream(file) << "{\"devices\":";
        store = DeviceStore::open(dir.path(), "studio", log.sink());
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "devices.json.corrupt"));
        EXPECT_EQ(readFileIfExists(dir / "devices.json.corrupt-2"), "{\"devices\":");
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST_F(DeviceStoreTest, KeyCheckAcceptsOnlyTheRightKeyOfAPairedDevice) {
    std::string changed = gone.key;
    // Picks a character that differs from the present one, so the key is wrong whatever was
    // generated.
    changed.back() = changed.back() == 'a' ? 'b' : 'a';
    std::string wrongIpad = ipad.key;
    // With a 16-character id the part after the id and its underscore begins at index 21, so index
    // 30 lies inside it and the id stays that of the paired iPad.
    wrongIpad[30] = wrongIpad[30] == '0' ? '1' : '0';
    const Seeded stranger = seed("00000000000000d4");
    const struct {
        const char* what;
        std::string key;
        DeviceStore::Access expected;
    } cases[] = {
        {"right key", ipad.key, DeviceStore::AccessDevice{ipad.id, "iPad"}},
        {"other device", phone.key, DeviceStore::AccessDevice{phone.id, "Phone"}},
        {"wrong key of a paired device", wrongIpad, DeviceStore::AccessNone{}},
        {"removed device", gone.key, DeviceStore::AccessRemoved{"Old laptop", at(-50)}},
        {"removed device, one character changed", changed, DeviceStore::AccessNone{}},
        {"unknown device", stranger.key, DeviceStore::AccessNone{}},
        {"empty", "", DeviceStore::AccessNone{}},
        {"malformed", "Bearer nonsense", DeviceStore::AccessNone{}},
        // A paired device's id with a removed device's key: the removed list
        // is not consulted once the id is found.
        {"paired id, other digest", std::string(DeviceKey::prefix) + ipad.id + "_" + gone.key.substr(21),
         DeviceStore::AccessNone{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A removed device is recognised only by its full key; with one character changed the
        // answer is the same as for a stranger, so it does not reveal that the id was once paired.
        EXPECT_EQ(store->access(c.key, "10.0.0.2", at(0), steadyAt(0)), c.expected);
    }
}

TEST_F(DeviceStoreTest, KeyCheckWritesTheFileAtMostEvery30Seconds) {
    // The key check runs on I/O threads too: it leaves each write to another
    // thread, here this one once the check has returned.
    std::vector<std::function<void()>> queued;
    // Holds the writes back instead of running them, so the test can look at the file before and
    // after each.
    store->setBackgroundWrites([&](std::function<void()> write) { queued.push_back(std::move(write)); });
    const auto runQueued = [&] {
        // The queue is emptied before its writes run, so they are not run again next time.
        for (auto& write : std::exchange(queued, {})) write();
    };
    const auto before = readFileIfExists(dir / "devices.json");

    ASSERT_TRUE(
        std::holds_alternative<DeviceStore::AccessDevice>(store->access(ipad.key, "10.0.0.2", at(0), steadyAt(0))));
    EXPECT_EQ(readFileIfExists(dir / "devices.json"), before);  // not written by the key check itself
    ASSERT_EQ(queued.size(), 1u);
    runQueued();
    EXPECT_EQ(readContent(dir.path()).devices[0].lastSeen, at(0));  // the first accepted key writes at once
    EXPECT_EQ(notified.load(), 1);                                  // never seen before

    // 10 s after the first write: the sighting is kept in memory and shown by device(), but
    // neither written nor told.
    store->access(ipad.key, "10.0.0.3", at(10'000), steadyAt(10'000));
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(readContent(dir.path()).devices[0].lastSeen, at(0));
    EXPECT_EQ(store->device(ipad.id)->lastSeen, at(10'000));
    EXPECT_EQ(notified.load(), 1);

    // 31 s after the write at 0, so another is handed on. Observers measure from the previous
    // sighting instead, here 31 - 10 = 21 s, and hear nothing.
    store->access(ipad.key, std::nullopt, at(31'000), steadyAt(31'000));
    EXPECT_EQ(readContent(dir.path()).devices[0].lastSeen, at(0));
    runQueued();
    const auto written = readContent(dir.path()).devices[0];
    EXPECT_EQ(written.lastSeen, at(31'000));
    EXPECT_EQ(written.lastAddress, "10.0.0.3");  // no peer keeps the last address
    EXPECT_EQ(notified.load(), 1);               // 21 s since the previous sighting

    // 61,001 - 31,000 = 30,001 ms since the previous sighting, just over the limit, so observers
    // are told again.
    store->access(ipad.key, std::nullopt, at(61'001), steadyAt(61'001));
    runQueued();
    EXPECT_EQ(notified.load(), 2);
    // The key itself never reaches the file.
    EXPECT_EQ(readFileIfExists(dir / "devices.json")->find(ipad.key.substr(21)), std::string::npos);
}

// The 30 s count on the steady clock: with the wall clock stepped a day
// back a sighting is still written and told after them, and with it stepped
// a day forward not before them.
TEST_F(DeviceStoreTest, KeyCheckCountsItsThirtySecondsWhateverTheWallClockSteps) {
    // One day back and one day forward, in milliseconds.
    for (const std::int64_t step : {-86'400'000LL, 86'400'000LL}) {
        SCOPED_TRACE(step);
        TempDir folder;
        store = DeviceStore::open(folder.path(), "studio");
        const auto device = store->admit("Anna's iPad", DeviceKind::Ipad, "10.0.0.2", std::nullopt, at(0));
        store->announce(device);
        std::atomic<int> told = 0;
        // Registered after admit and announce, so the count starts at the first key check.
        store->observe([&] { ++told; });
        std::vector<std::function<void()>> queued;
        store->setBackgroundWrites([&](std::function<void()> write) { queued.push_back(std::move(write)); });

        store->access(device.key, "10.0.0.2", at(0), steadyAt(0));
        EXPECT_EQ(queued.size(), 1u);
        EXPECT_EQ(told.load(), 1);
        // Only 10 s on the steady clock, though the wall clock is about a day off: nothing is
        // written or told.
        store->access(device.key, "10.0.0.2", at(step + 10'000), steadyAt(10'000));
        EXPECT_EQ(queued.size(), 1u);
        EXPECT_EQ(told.load(), 1);
        // On the steady clock this is 40,001 ms after the first write and 30,001 ms after the
        // previous sighting, past the limit for both.
        store->access(device.key, "10.0.0.2", at(step + 40'001), steadyAt(40'001));
        EXPECT_EQ(queued.size(), 2u);
        EXPECT_EQ(told.load(), 2);
        EXPECT_EQ(store->device(device.device.id)->lastSeen, at(step + 40'001));  // what is shown keeps the wall
        for (auto& write : queued) write();
        // The store is a fixture member and would outlive this round, while its callbacks refer to
        // told and queued and its file lies in folder. It has to go before these locals do.
        store.reset();
    }
}

TEST_F(DeviceStoreTest, KeyCheckWriteLeftBehindALaterWriteDoesNotTakeItBack) {
    std::vector<std::function<void()>> queued;
    store->setBackgroundWrites([&](std::function<void()> write) { queued.push_back(std::move(write)); });
    // Leaves a write waiting that was handed on before the rename.
    store->access(ipad.key, "10.0.0.2", at(0), steadyAt(0));
    ASSERT_EQ(queued.size(), 1u);
    store->rename(ipad.id, "Kitchen iPad");  // written at once, with the sighting
    queued.front()();                        // the older state: not written over the newer
    const auto written = readContent(dir.path()).devices[0];
    EXPECT_EQ(written.name, "Kitchen iPad");
    EXPECT_EQ(written.lastSeen, at(0));
}

TEST_F(DeviceStoreTest, KeyCheckWritesOnTheStoresOwnThreadByDefault) {
    // No setBackgroundWrites here, so the store's own thread does the writing. Reading the file
    // before the reset below could come too early.
    store->access(ipad.key, "10.0.0.2", at(0), steadyAt(0));
    store.reset();  // waits for the writes it handed on
    EXPECT_EQ(readContent(dir.path()).devices[0].lastSeen, at(0));
}

TEST_F(DeviceStoreTest, ListsDevicesByPairingTimeWithTheirOnlineFlag) {
    const auto connection = std::make_shared<FakeConnection>();
    store->trackConnection(connection, ipad.id);
    store->trackConnection(connection, ipad.id);  // once per connection
    // The second call for the same connection changes nothing and so tells nobody.
    EXPECT_EQ(notified.load(), 1);
    const auto devices = store->devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, phone.id);
    EXPECT_FALSE(devices[0].online);
    EXPECT_EQ(devices[1].id, ipad.id);
    EXPECT_TRUE(devices[1].online);
    EXPECT_FALSE(store->device("nope"));
}

TEST_F(DeviceStoreTest, AKeyCheckWithItsConnectionTracksItOnceAndOnlyForTheRightKey) {
    const auto refused = std::make_shared<FakeConnection>();
    std::string wrong = ipad.key;
    wrong.back() = wrong.back() == 'a' ? 'b' : 'a';
    // The connection comes with a wrong key, so it must not be tracked although the id in the key
    // is paired.
    store->access(wrong, "10.0.0.2", at(0), steadyAt(0), refused);
    store->access(phone.key, "10.0.0.2", at(0), steadyAt(0), nullptr);
    EXPECT_FALSE(store->device(ipad.id)->online);
    // Taken after the phone's first sighting, which may itself have told the observers.
    const int before = notified.load();

    const auto connection = std::make_shared<FakeConnection>();
    store->access(ipad.key, "10.0.0.2", at(1'000), steadyAt(1'000), connection);
    store->access(ipad.key, "10.0.0.2", at(2'000), steadyAt(2'000), connection);  // the same connection again
    EXPECT_TRUE(store->device(ipad.id)->online);
    EXPECT_FALSE(store->device(phone.id)->online);
    // The first check brings both a first sighting and a new connection but tells observers once;
    // the second brings nothing new.
    EXPECT_EQ(notified.load(), before + 1);

    // Closing a connection that was never tracked must not take the iPad offline.
    refused->finishClose();
    EXPECT_TRUE(store->device(ipad.id)->online);
    connection->finishClose();
    EXPECT_FALSE(store->device(ipad.id)->online);
    store->disconnect(ipad.id);
    EXPECT_EQ(connection->closeRequests(), 0);  // forgotten once closed
}

// One connection may present any key on any request; what it presented
// before decides nothing, however close the key is to an earlier one.
TEST_F(DeviceStoreTest, EachKeyOnOneConnectionIsCheckedOnItsOwn) {
    std::string wrongIpad = ipad.key;
    wrongIpad.back() = wrongIpad.back() == 'a' ? 'b' : 'a';
    const DeviceStore::Access ipadAccess = DeviceStore::AccessDevice{ipad.id, "iPad"};
    const struct {
        const char* what;
        std::string key;
        DeviceStore::Access expected;
    } steps[] = {
        {"right key", ipad.key, ipadAccess},
        {"again", ipad.key, ipadAccess},
        {"last character changed", wrongIpad, DeviceStore::AccessNone{}},
        {"a shorter key", ipad.key.substr(0, ipad.key.size() - 1), DeviceStore::AccessNone{}},
        {"right key once more", ipad.key, ipadAccess},
        {"another device's key", phone.key, DeviceStore::AccessDevice{phone.id, "Phone"}},
        {"a removed device's key", gone.key, DeviceStore::AccessRemoved{"Old laptop", at(-50)}},
        {"empty", "", DeviceStore::AccessNone{}},
        {"right key after all that", ipad.key, ipadAccess},
    };
    // One connection for all the steps, whose order matters: the right key comes back after wrong
    // ones, and wrong ones follow right after it.
    const auto connection = std::make_shared<FakeConnection>();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(store->access(step.key, "10.0.0.2", at(0), steadyAt(0), connection), step.expected);
    }
    // Removing the device refuses its key on the connection that presented it.
    store->remove(ipad.id, at(5'000), connection);
    // The connection was spared by the removal and is still open, yet its key now gets the answer
    // for a removed device.
    EXPECT_EQ(store->access(ipad.key, "10.0.0.2", at(6'000), steadyAt(6'000), connection),
              (DeviceStore::Access{DeviceStore::AccessRemoved{"iPad", at(5'000)}}));
}

TEST_F(DeviceStoreTest, ResolvesIdsFirstThenUniqueNamesIgnoringCase) {
    const Seeded lower = seed("00000000000000e5");
    const Seeded tricky = seed("00000000000000f6");
    // Differs from "iPad" only in case, so "IPAD" fits two devices and is refused with their
    // number.
    content.devices.push_back(stored(lower, "ipad", 20));
    content.devices.push_back(stored(tricky, ipad.id, 30));  // named like another device's id
    writeContent(dir.path(), content);
    // The store has to be opened again to see the added devices.
    store = DeviceStore::open(dir.path(), "studio");

    // This text is both the iPad's id and another device's name; the id wins, so a name cannot
    // take over another device.
    EXPECT_EQ(store->resolve(ipad.id).id, ipad.id);
    EXPECT_EQ(store->resolve("PHONE").id, phone.id);
    try {
        store->resolve("IPAD");
        FAIL();
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Invalid);
        EXPECT_EQ(e.message(), "2 devices are called IPAD, use the id");
    }
    try {
        store->resolve("Tablet");
        FAIL();
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_EQ(e.message(), "no device Tablet");
    }
}

TEST_F(DeviceStoreTest, RenameCleansTheNameAndWritesTheFile) {
    // Characters that are dropped leave no space behind, as the tab shows. The limit is 60
    // characters as a reader sees them: 59 x and an e with two accents make 60, so the accents
    // stay and the z goes, although the kept text has 62 code points.
    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"  Kitchen iPad \n", "Kitchen iPad"},
        {"Kitchen\tiPad", "KitcheniPad"},
        {"A\u200Bb\u0007c", "Abc"},  // format and control characters go
        {std::string(70, 'x'), std::string(60, 'x')},
        {std::string(59, 'x') + "e\u0301\u0301z", std::string(59, 'x') + "e\u0301\u0301"},  // characters, not bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(store->rename(ipad.id, c.typed).name, c.kept);
        // Read back after each rename without queuing or waiting, since a rename writes before it
        // returns.
        EXPECT_EQ(readContent(dir.path()).devices[0].name, c.kept);
    }
    // Names that have nothing left after cleaning, whether they were blank, made of control and
    // format characters, or empty from the start.
    for (const char* empty : {"   ", " \t\u0001\u200E \n", ""}) {
        SCOPED_TRACE(empty);
        try {
            store->rename(ipad.id, empty);
            FAIL();
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.message(), "a device needs a name");
        }
    }
    try {
        store->rename("nope", "x");
        FAIL();
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_EQ(e.message(), "no device nope");
    }
}

TEST_F(DeviceStoreTest, DisconnectClosesEveryConnectionAndTheKeyStaysValid) {
    const auto a = std::make_shared<FakeConnection>();
    const auto b = std::make_shared<FakeConnection>();
    store->trackConnection(a, ipad.id);
    store->trackConnection(b, ipad.id);
    store->disconnect(ipad.id);
    EXPECT_EQ(a->closeRequests(), 1);
    EXPECT_EQ(b->closeRequests(), 1);
    EXPECT_TRUE(store->device(ipad.id)->online);  // until the connections report their closing
    // The device stays online until the last of its connections has closed, not the first.
    a->finishClose();
    EXPECT_TRUE(store->device(ipad.id)->online);
    b->finishClose();
    EXPECT_FALSE(store->device(ipad.id)->online);
    EXPECT_EQ(store->access(ipad.key, std::nullopt, at(0), steadyAt(0)),
              (DeviceStore::Access{DeviceStore::AccessDevice{ipad.id, "iPad"}}));
    // An unknown id is an error, not a call that quietly does nothing.
    EXPECT_THROW(store->disconnect("nope"), DaemonError);
}

TEST_F(DeviceStoreTest, RemoveRevokesTheKeyAndSparesOnlyTheGivenConnection) {
    const auto own = std::make_shared<FakeConnection>();
    const auto other = std::make_shared<FakeConnection>();
    store->trackConnection(own, ipad.id);
    store->trackConnection(other, ipad.id);
    // The spared connection is the one given here, so whoever removes a device over its own
    // connection can still get the answer.
    store->remove(ipad.id, at(5'000), own);
    EXPECT_EQ(own->closeRequests(), 0);
    EXPECT_EQ(other->closeRequests(), 1);
    EXPECT_FALSE(store->device(ipad.id));
    EXPECT_EQ(store->access(ipad.key, std::nullopt, at(6'000), steadyAt(6'000)),
              (DeviceStore::Access{DeviceStore::AccessRemoved{"iPad", at(5'000)}}));
    const auto written = readContent(dir.path());
    ASSERT_EQ(written.removed.size(), 2u);
    EXPECT_EQ(written.removed.back().id, ipad.id);
    // The hash moves to the removed list, which is how the key is still recognised and answered
    // with the name and the time of removal.
    EXPECT_EQ(written.removed.back().keyHash, DeviceStore::keyHash(ipad.key));
    // The device is no longer among the paired ones, so removing it twice fails like an unknown
    // id.
    EXPECT_THROW(store->remove(ipad.id, at(7'000)), DaemonError);
}

TEST_F(DeviceStoreTest, RemovedListKeepsTheNewest100) {
    content.removed.clear();
    for (int i = 0; i < 100; ++i)
        content.removed.push_back({.id = "r" + std::to_string(i), .name = "n", .removedAt = at(i), .keyHash = "00"});
    writeContent(dir.path(), content);
    store = DeviceStore::open(dir.path(), "studio");
    // The list is full with r0 to r99; this entry would be number 101, so the oldest, r0, drops
    // out and r1 comes first.
    store->remove(phone.id, at(1'000));
    const auto written = readContent(dir.path());
    ASSERT_EQ(written.removed.size(), 100u);
    EXPECT_EQ(written.removed.front().id, "r1");
    EXPECT_EQ(written.removed.back().id, phone.id);
}

TEST_F(DeviceStoreTest, TheFileIsPrivateAfterEveryWrite) {
    ::chmod((dir / "devices.json").c_str(), 0644);
    // With the mask cleared, the 0600 below must come from the write itself. The mask belongs to
    // the whole process, so it is put back right after the rename.
    const mode_t old = ::umask(0);
    store->rename(ipad.id, "Tablet");
    ::umask(old);
    EXPECT_EQ(modeOf(dir / "devices.json"), 0600u);
}

TEST_F(DeviceStoreTest, AConnectionClosingAfterTheStoreWentIsHarmless) {
    const auto connection = std::make_shared<FakeConnection>();
    store->trackConnection(connection, ipad.id);
    // The connection outlives the store and still holds its callback, which must cope with the
    // store being gone.
    store.reset();
    connection->finishClose();
    // A connection already closed at registration is dropped at once.
    const auto again = DeviceStore::open(dir.path(), "studio");
    // The fake is already closed, so it calls back from within this call, and the device must not
    // be left online by it.
    again->trackConnection(connection, ipad.id);
    EXPECT_FALSE(again->device(ipad.id)->online);
}

TEST_F(DeviceStoreTest, ObserversMayCallBackIntoTheStore) {
    std::size_t seen = 0;
    // Calls the store from inside its own notification; the rename below must still return, and
    // the observer must get both devices.
    store->observe([&] { seen = store->devices().size(); });
    store->rename(phone.id, "Phone 2");
    EXPECT_EQ(seen, 2u);
}

TEST_F(DeviceStoreTest, AFailedWriteIsReportedAndLeavesTheDeviceAsItWas) {
    // A non-empty folder where the file should be makes the replacing rename fail.
    fs::remove(dir / "devices.json");
    fs::create_directories(dir / "devices.json" / "blocker");
    // The new name must not stay in memory when the file could not be written, nor may observers
    // hear of it.
    EXPECT_THROW(store->rename(ipad.id, "Tablet"), std::system_error);
    EXPECT_EQ(notified.load(), 0);
    EXPECT_EQ(store->device(ipad.id)->name, "iPad");

    EXPECT_THROW(store->remove(phone.id, at(0)), std::system_error);
    EXPECT_TRUE(store->device(phone.id));
    // The key check and shutdown ignore their write failures.
    EXPECT_EQ(store->access(ipad.key, std::nullopt, at(0), steadyAt(0)),
              (DeviceStore::Access{DeviceStore::AccessDevice{ipad.id, "iPad"}}));
    EXPECT_NO_THROW(store->save());

    fs::remove_all(dir / "devices.json");
    // With the folder gone the next save succeeds and writes what the store kept in memory, still
    // both devices.
    store->save();
    EXPECT_EQ(readContent(dir.path()).devices.size(), 2u);
}

TEST(DeviceStoreOnAFullDisk, ARefusedRenameOrRemoveLeavesTheDeviceAsItWasAndSaysWhy) {
    testing::FullDisk disk;
    // Needs a small file system of its own to fill, so the test is skipped where none can be
    // mounted.
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const Seeded ipad = seed("00000000000000a1");
    DeviceStore::FileContent content;
    content.devices = {stored(ipad, "iPad", 10)};
    writeContent(disk.path(), content);
    auto store = DeviceStore::open(disk.path(), "studio");
    // Filled only after the first file is written and loaded, so each call below fails on its own
    // write.
    disk.fill();
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"rename", [&] { store->rename(ipad.id, "Tablet"); }},
        {"remove", [&] { store->remove(ipad.id, at(0)); }},
        {"admit", [&] { store->admit("Tablet", DeviceKind::Ipad, "10.0.0.9", ipad.id, at(0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "written on a full disk";
        } catch (...) {
            // Turns whatever was thrown into a DaemonError, so the test does not depend on the
            // exception type, only on the code and status a caller would be given.
            const DaemonError e = DaemonError::wrapping(std::current_exception());
            EXPECT_EQ(e.code(), ErrorCode::DiskFull);
            EXPECT_EQ(e.status().code, 507);
        }
        // Checked after each call, because a half-applied change would carry over into the next
        // case.
        ASSERT_EQ(store->devices().size(), 1u);
        EXPECT_EQ(store->device(ipad.id)->name, "iPad");
    }
    // The failed writes must not leave temporary files beside the real one.
    EXPECT_EQ(disk.namesIn(disk.path()), (std::set<std::string>{"devices.json"}));
    disk.free();
    // Opening again reads the disk, which shows that the old file survived too and not only the
    // state in memory.
    store = DeviceStore::open(disk.path(), "studio");
    ASSERT_EQ(store->devices().size(), 1u);
    EXPECT_EQ(store->device(ipad.id)->name, "iPad");
}

TEST_F(DeviceStoreTest, ConcurrentKeyChecksAndConnectionsKeepTheStateWhole) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Threads next to each other take different devices in the same round, and each
                // thread switches between the two, so both are checked from several threads at
                // once.
                const Seeded& who = (i + t) % 2 ? ipad : phone;
                // The times step by 40 s, more than the 30 s limit, so the checks keep handing on
                // writes throughout the rounds.
                store->access(who.key, "10.0.0." + std::to_string(t), at(i * 40'000), steadyAt(i * 40'000));
                const auto connection = std::make_shared<FakeConnection>();
                store->trackConnection(connection, who.id);
                store->devices();
                connection->finishClose();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Each connection was closed in the round that opened it, so a device still online would mean
    // that a closing got lost between threads.
    for (const auto& d : store->devices()) EXPECT_FALSE(d.online) << d.id;
    // The store is still open and may be writing, but the file is replaced by a rename, so a read
    // finds a complete one with both devices.
    EXPECT_EQ(readContent(dir.path()).devices.size(), 2u);
}

}  // namespace
}  // namespace tolvan
