/*
 * Tests the SecretStore contract on an in-memory and a file-backed store, then what only the
 * file-backed one does: the form and mode of its JSON file and its recovery from damage. Each case
 * works in a TempDir of its own. The recovery tests plant a damaged file, let a read discover it,
 * and then look at three things: the file moved aside, the file left in its place, and the log,
 * which must not repeat a secret.
 */
#include "TolvanDaemon/devices/SecretStore.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/devices/FileSecretStore.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::TempDir;

// One implementation under test. The factory takes the case's directory so that a store that needs
// files puts them there, and a store that needs none ignores it.
struct Variant {
    const char* name;
    std::function<std::shared_ptr<SecretStore>(const TempDir&)> make;
};

const Variant kVariants[] = {
    {"memory", [](const TempDir&) { return std::make_shared<testing::MemorySecretStore>(); }},
    {"file", [](const TempDir& dir) { return std::make_shared<FileSecretStore>(dir / "box" / "secrets.json"); }},
};

TEST(SecretStore, EveryVariantKeepsValuesByExactKey) {
    for (const auto& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        TempDir dir;
        const auto store = variant.make(dir);
        EXPECT_EQ(store->read("connection.1"), std::nullopt);

        store->write("connection.1", "first");
        store->write("connection.1", "second");
        store->write("Connection.1", "other case");
        store->write("connection.2", "");  // the empty text is a value
        // Quotes, a backslash and characters of several UTF-8 bytes: a store that writes JSON has
        // to escape and decode these without changing them.
        store->write("connection.3", "pässwörd \"quoted\" \\ 🔑");
        EXPECT_EQ(store->read("connection.1"), "second");
        EXPECT_EQ(store->read("Connection.1"), "other case");
        EXPECT_EQ(store->read("connection.2"), "");
        EXPECT_EQ(store->read("connection.3"), "pässwörd \"quoted\" \\ 🔑");

        store->remove("connection.1");
        store->remove("never-written");  // deleting nothing is no error
        EXPECT_EQ(store->read("connection.1"), std::nullopt);
        // The key that differs only in case has to survive the removal of its twin.
        EXPECT_EQ(store->read("Connection.1"), "other case");
    }
}

TEST(FileSecretStore, WritesOneCompactPrivateObjectAndCreatesItOnTheFirstWrite) {
    TempDir dir;
    const auto file = dir / "box" / "secrets.json";
    FileSecretStore store(file);
    EXPECT_FALSE(std::filesystem::exists(dir / "box"));  // construction touches nothing

    store.remove("missing");  // even a delete of nothing writes the file
    EXPECT_EQ(*readFileIfExists(file), "{}");

    // With the umask cleared, nothing masks the mode asked for at creation, so the 0600 checked
    // below has to come from the store itself. The old umask is put back because it belongs to the
    // whole process.
    const mode_t old = ::umask(0);
    store.write("a", "1");
    store.write("b", "2");
    ::umask(old);
    EXPECT_EQ(*readFileIfExists(file), R"({"a":"1","b":"2"})");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A leftover temporary file from an interrupted write does not block one.
    std::ofstream(file.string() + ".tmp") << "half";
    store.write("c", "3");
    EXPECT_EQ(store.read("c"), "3");

    // A second object on the same file sees what the first wrote: nothing is cached.
    FileSecretStore again(file);
    EXPECT_EQ(again.read("a"), "1");
}

TEST(FileSecretStore, ACorruptFileIsSetAsideAndTheStoreGoesOn) {
    // The value doubles as a marker: the log is searched for part of it below, to show that no
    // content of the damaged file gets there.
    auto cases = testing::corruptCases(R"({"connection.a":"hunter2-secret"})");
    // Valid JSON, but a list where the store needs an object, so parsing alone does not reveal the
    // damage.
    cases.push_back({"a list", R"(["hunter2-secret"])"});
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const auto file = dir / "secrets.json";
        testing::LogLines log;
        testing::plantCorrupt(damage, file);
        FileSecretStore store(file, log.sink());

        EXPECT_EQ(store.read("connection.a"), std::nullopt);
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "secrets.json.corrupt"));
        EXPECT_FALSE(std::filesystem::exists(file));  // a read creates nothing
        // Asserted rather than expected, because lines()[0] is read below and needs an entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.naming(dir / "secrets.json.corrupt"), 1u);
        EXPECT_EQ(log.lines()[0].find("hunter2"), std::string::npos) << log.lines()[0];

        // The damaged file is out of the way by now, so this write starts from an empty object and
        // brings back nothing of the old content.
        store.write("connection.b", "new");
        EXPECT_EQ(readFileIfExists(file), R"({"connection.b":"new"})");

        // A later damage takes the next name; the first stays as it was moved.
        std::ofstream(file) << "{";
        // This read finds new damage while the name ending in .corrupt is already in use, so the
        // file moves to .corrupt-2 and a second log line is added.
        EXPECT_EQ(store.read("connection.b"), std::nullopt);
        EXPECT_TRUE(testing::holdsPlanted(damage, dir / "secrets.json.corrupt"));
        EXPECT_EQ(readFileIfExists(dir / "secrets.json.corrupt-2"), "{");
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST(FileSecretStore, TextsThatStillReadAreKeptInAFreshFile) {
    TempDir dir;
    const auto file = dir / "secrets.json";
    // The object parses, but one value is a number. The whole text is set aside unchanged, and the
    // entry that is a string is carried over, so one bad entry does not cost the others.
    const std::string text = R"({"connection.a":"hunter2-secret","connection.b":5})";
    std::ofstream(file) << text;
    testing::LogLines log;
    FileSecretStore store(file, log.sink());

    EXPECT_EQ(store.read("connection.b"), std::nullopt);
    EXPECT_EQ(readFileIfExists(dir / "secrets.json.corrupt"), text);
    // Unlike a file that cannot be used at all, this one is replaced during the read itself,
    // without waiting for a write.
    EXPECT_EQ(readFileIfExists(file), R"({"connection.a":"hunter2-secret"})");
    EXPECT_EQ(store.read("connection.a"), "hunter2-secret");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].find("hunter2"), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace tolvan
