#include "TolvanDaemon/devices/SecretStore.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/devices/FileSecretStore.h"
#include "TolvanDaemon/devices/MemorySecretStore.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::TempDir;

struct Variant {
    const char* name;
    std::function<std::shared_ptr<SecretStore>(const TempDir&)> make;
};

const Variant kVariants[] = {
    {"memory", [](const TempDir&) { return std::make_shared<MemorySecretStore>(); }},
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
        store->write("connection.3", "pässwörd \"quoted\" \\ 🔑");
        EXPECT_EQ(store->read("connection.1"), "second");
        EXPECT_EQ(store->read("Connection.1"), "other case");
        EXPECT_EQ(store->read("connection.2"), "");
        EXPECT_EQ(store->read("connection.3"), "pässwörd \"quoted\" \\ 🔑");

        store->remove("connection.1");
        store->remove("never-written");  // deleting nothing is no error
        EXPECT_EQ(store->read("connection.1"), std::nullopt);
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

TEST(FileSecretStore, ABrokenFileFailsEveryCallWithoutShowingItsContents) {
    const char* broken[] = {
        R"({"a":"hunter2-secret","b":5})",
        R"({"a":"hunter2-secret)",
        R"(["hunter2-secret"])",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        TempDir dir;
        const auto file = dir / "secrets.json";
        std::ofstream(file) << text;
        FileSecretStore store(file);
        for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
                 [&] { store.read("a"); }, [&] { store.write("a", "new"); }, [&] { store.remove("a"); }}) {
            try {
                call();
                ADD_FAILURE() << "expected a failure";
            } catch (const SecretStoreError& e) {
                EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(*readFileIfExists(file), text);  // left unchanged
    }
}

}  // namespace
}  // namespace tolvan
