#include "TolvanDaemon/packs/PackStore.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <openssl/pem.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/packs/PackArchive.h"
#include "TolvanDaemon/packs/PackInstall.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/DrippingServer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/NoFreeDescriptors.h"
#include "tests/support/RefusedThreads.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Only DaemonError becomes text; another exception type escapes and fails the test. Success gives
// "no error", which tables use as an expected value too.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.message();
    }
    return "no error";
}

std::string builtBytes(const std::string& id) {
    const std::string url = *PackManifest::entry(id)->url;
    return *readFileIfExists(url.substr(7));
}

// Each test's own grammar cache, so stores of one test see only their installs.
struct Box {
    testing::TempDir dir;
    GrammarCache grammars;
    std::ostringstream log;
    // A plain int, so tests read it only after the call that does or awaits the work has returned,
    // such as installAndWait or waitForInstalls.
    int changes = 0;
    // The callback captures this Box, so the box must outlive the store; tests declare the box
    // first, which makes the store go first at scope end.
    std::unique_ptr<PackStore> open(std::vector<PackManifestEntry> manifest = PackManifest::entries()) {
        return std::make_unique<PackStore>(
            dir.path(), std::move(manifest), [this] { ++changes; }, grammars, log);
    }
};

TEST(PackStore, PinsRefuseAChangedGrammarObject) {
    Box box;
    auto store = box.open();
    const PackManifestEntry& go = *store->entry("go");
    std::string bytes = builtBytes("go");
    std::string changed = bytes;
    // Flipping bits in one byte keeps the length, so the size check passes and only the hash can
    // refuse it. Dropping a byte, as below, meets the size check and its message with both
    // numbers.
    changed[changed.size() / 2] ^= 0x5A;
    EXPECT_TRUE(messageOf([&] { store->installVerified(changed, go); }).starts_with("go: sha256 "));
    EXPECT_EQ(messageOf([&] { store->installVerified(bytes.substr(1), go); }),
              "go: " + std::to_string(bytes.size() - 1) + " bytes, the manifest pins " + std::to_string(go.size));
    // A refused object must not leave even its version folder behind.
    EXPECT_FALSE(std::filesystem::exists(store->dir() / ("go@" + go.version)));
    EXPECT_FALSE(store->isInstalled("go"));

    // A grammar object changed on disk after its install counts as not installed at the next start.
    store->installVerified(bytes, go);
    EXPECT_TRUE(store->isInstalled("go"));
    const auto file = store->dir() / ("go@" + go.version) / PackStore::kGrammarFile;
    // Written past the store, so the running one has no part in the change; the store built next
    // has to find it by checking the file.
    writeFileAtomically(file, changed);
    GrammarCache fresh;
    std::ostringstream log;
    EXPECT_FALSE(PackStore(box.dir.path(), PackManifest::entries(), {}, fresh, log).isInstalled("go"));
}

TEST(PackStore, InstallsExportsAndImportsThroughTheFileSource) {
    Box first;
    auto store = first.open();
    store->installAndWait({"vue", "go"});
    // Both requested packs and the grammars vue pulls in count as one change, not one for each
    // grammar.
    EXPECT_EQ(first.changes, 1);
    for (const char* id : {"typescript", "javascript", "go", "vue", "svelte"})
        EXPECT_TRUE(store->isInstalled(id)) << id;
    EXPECT_FALSE(store->isInstalled("php"));
    testing::TempDir out;
    const auto archive = out.path() / "packs.tar";
    // vue and svelte are missing here because they have no grammar file to export; they work
    // through the others' grammars.
    EXPECT_EQ(store->exportTo(archive), (std::vector<std::string>{"typescript", "javascript", "go"}));

    Box second;
    auto other = second.open();
    EXPECT_EQ(other->importArchive(archive), (std::vector<std::string>{"typescript", "javascript", "go"}));
    EXPECT_EQ(second.changes, 1);
    // vue was not in the archive: it counts as installed as soon as the grammars it needs are
    // there.
    EXPECT_TRUE(other->isInstalled("vue"));
    other->remove("go");
    EXPECT_FALSE(other->isInstalled("go"));
    EXPECT_EQ(messageOf([&] { other->remove("vue"); }), "vue has no grammar of its own, it is always there");
    EXPECT_EQ(messageOf([&] { other->install({"go", "nope"}); }), "no language pack nope");

    // A fresh store on the folder sees what is on disk: verified packs only.
    writeFileAtomically(
        second.dir.path() / "packs" / ("javascript@" + other->entry("javascript")->version) / PackStore::kGrammarFile,
        "changed");
    GrammarCache fresh;
    std::ostringstream log;
    PackStore reopened(second.dir.path(), PackManifest::entries(), {}, fresh, log);
    EXPECT_TRUE(reopened.isInstalled("typescript"));
    EXPECT_FALSE(reopened.isInstalled("javascript"));
    // typescript is still good, but the damaged javascript alone is enough to make vue
    // unavailable.
    EXPECT_FALSE(reopened.isInstalled("vue"));
}

TEST(PackStore, AnImportThatStopsSaysWhatItInstalledBefore) {
    Box first;
    auto store = first.open();
    store->installAndWait({"go", "c"});
    testing::TempDir out;
    const auto archive = out.path() / "packs.tar";
    // The request named go first, yet the export lists c first. The damage below relies on that
    // order: go has to be the later member for c to get in before the failure.
    ASSERT_EQ(store->exportTo(archive), (std::vector<std::string>{"c", "go"}));
    // Damage the second grammar member's last byte: the first stays imported.
    std::string tar = *readFileIfExists(archive);
    const std::string goBytes = builtBytes("go");
    const std::size_t at = tar.find(goBytes);
    ASSERT_NE(at, std::string::npos);
    // Only file content changes, not a tar header, so the archive still parses and the failure
    // comes from the grammar's hash.
    tar[at + goBytes.size() - 1] ^= 0x01;
    writeFileAtomically(archive, tar);

    Box second;
    auto other = second.open();
    const std::string message = messageOf([&] { other->importArchive(archive); });
    EXPECT_TRUE(message.starts_with("go: sha256 ")) << message;
    EXPECT_TRUE(message.ends_with(" (imported before it: c)")) << message;
    EXPECT_TRUE(other->isInstalled("c"));
    // The change callback does not run when an import throws, even though c went in.
    EXPECT_EQ(second.changes, 0);
}

// The kilobytes of /proc/self/status's field (VmRSS, VmHWM).
std::int64_t statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    // A line looks like "VmRSS:   1234 kB". The text after the colon goes to stoll, which skips
    // the blanks and stops before the unit. A missing field gives -1, which the caller's check for
    // a positive value catches.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

// A ustar header of a regular file that says `size` bytes follow.
std::string memberHeader(const std::string& name, std::uint64_t size) {
    // Starts as one block of zeros, so fields not written below stay empty. The name has to fit in
    // the 100 bytes before the mode field.
    std::string header(PackArchive::kBlock, '\0');
    header.replace(0, name.size(), name);
    // Seven octal digits and the terminating NUL fill the 8-byte field exactly; the size and time
    // fields do the same with eleven digits in 12 bytes.
    std::snprintf(header.data() + 100, 8, "%07o", 0644);
    std::snprintf(header.data() + 108, 8, "%07o", 0);
    std::snprintf(header.data() + 116, 8, "%07o", 0);
    // For example, 300 MB is 314572800 bytes and is written as 02260000000.
    std::snprintf(header.data() + 124, 12, "%011llo", static_cast<unsigned long long>(size));
    std::snprintf(header.data() + 136, 12, "%011o", 0);
    // The checksum is defined over the header with its own eight bytes read as blanks, so they are
    // filled before summing and the digits go in last.
    header.replace(148, 8, 8, ' ');
    header[156] = '0';
    // The literal is split so that the NUL escape does not swallow the following zeros as octal
    // digits, and the length is given because the string would otherwise end at the NUL.
    header.replace(257, 8,
                   std::string("ustar\0"
                               "00",
                               8));
    unsigned sum = 0;
    // Summed as unsigned char: a plain char may be signed and would make bytes above 127 subtract.
    for (unsigned char c : header) sum += c;
    // Six digits and a NUL take seven bytes; the eighth keeps its blank, the usual tar layout.
    std::snprintf(header.data() + 148, 8, "%06o", sum);
    return header;
}

// An archive whose first member holds `hole` bytes that take no room on
// disk, then the members of `tail` (a whole tar).
void writeWithHole(const std::filesystem::path& archive, const std::string& name, std::uint64_t hole,
                   const std::string& tail) {
    const std::string header = memberHeader(name, hole);
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    // Seeking past the end and then writing leaves a gap that reads as zeros. No padding is added,
    // so hole must be a multiple of the block size for the tail's first header to be found. The
    // tail must not be empty either, or the file would end after the header.
    out.seekp(static_cast<std::streamoff>(PackArchive::kBlock + hole));
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
}

// A member larger than any memory the import may take: it never holds a
// member, let alone the archive, whole.
TEST(PackStore, AnImportReadsItsArchiveAsAStream) {
    Box first;
    auto store = first.open();
    store->installAndWait({"go"});
    testing::TempDir out;
    ASSERT_EQ(store->exportTo(out / "packs.tar"), std::vector<std::string>{"go"});
    const std::string exported = *readFileIfExists(out / "packs.tar");
    const PackManifestEntry& go = *store->entry("go");

    constexpr std::uint64_t kHole = 300ull << 20;
    // 65,536 kB, or 64 MB, against a member of 300 MB: buffering that member even once would break
    // the bound.
    constexpr std::int64_t kBoundKilobytes = 64 << 10;
    const struct {
        const char* name;
        std::string member;  // the large one, before the export's members
        std::string error;
    } cases[] = {
        {"a large member beside the packs", "notes/big.bin", "no error"},
        {"a large grammar member", "go@" + go.version + "/grammar.so",
         "go: " + std::to_string(kHole) + " bytes, the manifest pins " + std::to_string(go.size)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = out / "large.tar";
        writeWithHole(archive, c.member, kHole, exported);
        Box second;
        auto other = second.open();
        // The peak is measured from here on.
        std::ofstream("/proc/self/clear_refs") << "5";
        // Writing 5 to clear_refs resets VmHWM to the current resident size. Without that, a peak
        // from the setup or the previous case would be counted against this import.
        const std::int64_t before = statusKilobytes("VmRSS");
        ASSERT_GT(before, 0);
        EXPECT_EQ(messageOf([&] { other->importArchive(archive); }), c.error);
        const std::int64_t peak = statusKilobytes("VmHWM");
        EXPECT_LT(peak - before, kBoundKilobytes)
            << "the import's memory grew from " << before << " kB to " << peak << " kB";
        // In the second case a good go member follows the oversized one, but the import stops at
        // the first and never gets to it.
        EXPECT_EQ(other->isInstalled("go"), c.error == "no error");
    }
}

// The checks of the whole-archive read hold for the streamed one: a header
// that fails them stops the import before any pack goes in.
TEST(PackStore, AnImportRefusesBrokenArchivesBeforeItInstallsAnything) {
    Box first;
    auto store = first.open();
    store->installAndWait({"go"});
    testing::TempDir out;
    ASSERT_EQ(store->exportTo(out / "packs.tar"), std::vector<std::string>{"go"});
    const std::string exported = *readFileIfExists(out / "packs.tar");
    const std::string goMember = "go@" + store->entry("go")->version + "/grammar.so";
    const std::size_t goSize = static_cast<std::size_t>(store->entry("go")->size);
    // A tar ends with two zero blocks. Cutting exactly that many bytes off the export leaves whole
    // members, to which a case can add a bad header and a new end.
    const std::string endBlocks(2 * PackArchive::kBlock, '\0');
    // The export without its end, so members can follow it.
    const std::string members = exported.substr(0, exported.size() - endBlocks.size());

    const struct {
        const char* name;
        // The word "fifo" is a marker and not content: it makes the loop create a named pipe.
        std::string bytes;       // written as the archive; empty: no file at all
        // 512 MB of hole would only reach the cap; the member's header and the export behind it
        // push the file over.
        std::uint64_t hole = 0;  // a first member of that many bytes that take no room
        std::string error;
    } cases[] = {
        {"no archive", "", 0, "no file " + (out / "case.tar").string()},
        {"a named pipe", "fifo", 0, "no file " + (out / "case.tar").string()},
        {"a path out of the archive after a good pack", members + memberHeader("../evil", 0) + endBlocks, 0,
         "bad path in the archive: ../evil"},
        {"an absolute path", memberHeader("/etc/passwd", 0) + members + endBlocks, 0,
         "bad path in the archive: /etc/passwd"},
        {"a member cut off", memberHeader(goMember, goSize) + std::string(100, 'x'), 0, "the tar archive is cut off"},
        {"a damaged header", std::string(1024, 'x'), 0, "not a tar archive (header at 0)"},
        {"an archive over the cap", exported, 512ull << 20, (out / "case.tar").string() + " is over 512 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = out / "case.tar";
        // The cases share one path, which their messages contain. It has to be free each time: the
        // first case needs no file there, and mkfifo fails on an existing one.
        std::filesystem::remove(archive);
        if (c.hole > 0) writeWithHole(archive, "notes/big.bin", c.hole, c.bytes);
        else if (c.bytes == "fifo") ASSERT_EQ(::mkfifo(archive.c_str(), 0600), 0);
        else if (!c.bytes.empty()) writeFileAtomically(archive, c.bytes);
        Box second;
        auto other = second.open();
        EXPECT_EQ(messageOf([&] { other->importArchive(archive); }), c.error);
        // This matters most for the bad path after a good pack: go comes first in that archive and
        // still must not go in.
        EXPECT_FALSE(other->isInstalled("go"));
        EXPECT_EQ(second.changes, 0);
    }
}

TEST(PackStore, TwoStoresInstallingOnePackAtOnceBothEndWithAWorkingPack) {
    Box box;
    // The first round races on an empty folder; later rounds reuse it, so both stores then replace
    // a pack that is already there.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        GrammarCache a, b;
        std::ostringstream logA, logB;
        PackStore first(box.dir.path(), PackManifest::entries(), {}, a, logA);
        PackStore second(box.dir.path(), PackManifest::entries(), {}, b, logB);
        const std::string bytes = builtBytes("lua");
        // An exception leaving either thread would terminate the test program, so both installs
        // have to succeed, not just the faster one.
        std::thread one([&] { first.installVerified(bytes, *first.entry("lua")); });
        std::thread two([&] { second.installVerified(bytes, *second.entry("lua")); });
        one.join();
        two.join();
        // Asked of the folder and not of either store, so it shows what the race left on disk.
        EXPECT_EQ(PackStore::installedPacks(first.dir(), PackManifest::entries()).size(), 1u);
        std::size_t folders = 0;
        for (const auto& e : std::filesystem::directory_iterator(first.dir())) {
            (void)e;
            ++folders;
        }
        EXPECT_EQ(folders, 1u);  // no staging or swapped-out folder left behind
    }
}

// `tolvand packs install` runs a store of its own on the box's data folder:
// the running box's store must take the pack up without a restart.
TEST(PackStore, ARunningStoreTakesUpWhatAnotherProcessInstalled) {
    Box box;
    auto running = box.open();
    // Starts the watch before the other store writes; the call after it shows that an untouched
    // folder yields nothing to take.
    running->followOthersInstalls();
    EXPECT_FALSE(running->takeOthersInstalls());

    GrammarCache other;
    std::ostringstream log;
    PackStore(box.dir.path(), PackManifest::entries(), {}, other, log).installAndWait({"lua"});
    ASSERT_TRUE(testing::eventually([&] { return running->isInstalled("lua"); }));
    // lua showing as installed does not prove that the take-up is over, so the count is read only
    // after this wait.
    running->waitForInstalls();
    EXPECT_EQ(box.changes, 1);
    // The watch has already taken lua up, so asking again finds nothing new and must not count a
    // second change.
    EXPECT_FALSE(running->takeOthersInstalls());
    EXPECT_FALSE(running->isInstalled("go"));

    // Taken at once when asked, watched or not.
    Box unwatched;
    // followOthersInstalls is not called on this store: the explicit call below must find the pack
    // by itself.
    auto store = unwatched.open();
    PackStore(unwatched.dir.path(), PackManifest::entries(), {}, other, log).installAndWait({"c"});
    EXPECT_TRUE(store->takeOthersInstalls());
    EXPECT_TRUE(store->isInstalled("c"));
    EXPECT_EQ(unwatched.changes, 1);
}

TEST(PackStore, DownloadsOverHttpsWithTheCertificateChecked) {
    const auto identity = testing::TestIdentity::make(testing::TestKeyKind::P256);
    testing::TempDir certs;
    const auto pem = certs.path() / "ca.pem";
    {
        // The server's own certificate becomes the trusted CA file, which OpenSSL finds through
        // SSL_CERT_FILE, so the client's check can pass for localhost.
        FILE* f = std::fopen(pem.c_str(), "w");
        PEM_write_X509(f, identity.certificate.get());
        std::fclose(f);
    }
    const char* old = std::getenv("SSL_CERT_FILE");
    // Copied because setenv may invalidate the pointer getenv returned. The old pointer is later
    // used only to tell whether the variable was set.
    const std::string previous = old != nullptr ? old : "";
    ::setenv("SSL_CERT_FILE", pem.c_str(), 1);

    const std::string bytes = builtBytes("go");
    // The answers are used in order: the first install gets the grammar, the second gets the 404.
    testing::LoopbackHttpServer server({testing::ok(bytes), testing::LoopbackHttpServer::answer(404, "")}, &identity);
    auto manifest = PackManifest::entries();
    for (auto& e : manifest)
        if (e.id == "go")
            e.url = "https://localhost:" + std::to_string(server.port()) + "/tree-sitter/go/tree-sitter-go.so";
    Box box;
    auto store = box.open(manifest);
    store->installAndWait({"go"});
    EXPECT_TRUE(store->isInstalled("go"));
    // Removed so that the next install has something to download and meets the server's second
    // answer.
    store->remove("go");
    EXPECT_EQ(messageOf([&] { store->installAndWait({"go"}); }),
              "go: https://localhost:" + std::to_string(server.port()) + "/tree-sitter/go/tree-sitter-go.so: http 404");
    EXPECT_NE(box.log.str().find("tolvand: pack go not installed: "), std::string::npos);
    server.finish();
    if (old != nullptr) ::setenv("SSL_CERT_FILE", previous.c_str(), 1);
    else ::unsetenv("SSL_CERT_FILE");
}

// A source that drips the grammar a byte at a time, far within the standard
// bounds: only a removal or the store's end can stop its install soon.
struct DrippingSource {
    // Member order matters: trusted and server are both built from identity, so it has to be
    // declared first.
    testing::TestIdentity identity = testing::TestIdentity::make(testing::TestKeyKind::P256);
    testing::TrustedIdentity trusted{identity};
    // Held by pointer so that a test can destroy the server early and cut a download that will not
    // end.
    std::unique_ptr<testing::DrippingServer> server = std::make_unique<testing::DrippingServer>(
        identity, testing::DrippingServer::okHead(PackManifest::entry("go")->size),
        testing::DrippingServer::Body::Drip);
    // Reads the server's port, so it must be called while the server still exists.
    std::vector<PackManifestEntry> manifest() const {
        auto entries = PackManifest::entries();
        for (auto& e : entries)
            if (e.id == "go") e.url = "https://localhost:" + std::to_string(server->port()) + "/go.so";
        return entries;
    }
};

// A limit on how long a failing test hangs, not an expected duration.
constexpr std::chrono::milliseconds kHang{10'000};

bool hasStaging(const std::filesystem::path& packs) {
    std::error_code ignored;
    // A folder that is missing sets the error code, which skips the loop and counts as no staging.
    for (std::filesystem::directory_iterator it(packs, ignored), end; !ignored && it != end; it.increment(ignored))
        if (it->path().filename().string().starts_with(".incoming-")) return true;
    return false;
}

TEST(PackStore, ARemovalEndsTheInstallInFlightAndGoesOn) {
    DrippingSource source;
    Box box;
    auto store = box.open(source.manifest());
    ASSERT_EQ(store->install({"go"}), std::vector<std::string>{"go"});
    // Waits until the request has reached the server; a removal before that might not meet a
    // download in flight.
    ASSERT_TRUE(source.server->waitForHead(kHang));
    EXPECT_EQ(store->progress().running, std::vector<std::string>{"go"});

    auto removal = std::async(std::launch::async, [&] { return messageOf([&] { store->remove("go"); }); });
    const bool ended = removal.wait_for(kHang) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the removal waited for the download";
    // The future's get() would otherwise wait for the whole drip.
    if (!ended) source.server.reset();
    EXPECT_EQ(removal.get(), "no error");
    // The hang-up shows that the client closed its connection; it can be checked only if the
    // server was not dropped above.
    EXPECT_TRUE(source.server == nullptr || source.server->waitForHangUp(kHang));
    EXPECT_TRUE(store->progress().running.empty());
    EXPECT_FALSE(store->isInstalled("go"));
    EXPECT_FALSE(hasStaging(store->dir()));
    for (const auto& row : store->list())
        if (row.id == "go") {
            // An install stopped by a removal is not shown as the pack's failure; only the log
            // mentions it.
            EXPECT_EQ(row.error, std::nullopt);
        }
    EXPECT_NE(box.log.str().find("tolvand: pack go not installed: the install was stopped"), std::string::npos)
        << box.log.str();
}

// Two installs from one source that serves one connection at a time: one
// drips, the other waits for the source. Either removal ends at once, not
// when the other install ends.
TEST(PackStore, ARemovalWaitsForItsOwnInstallOnly) {
    DrippingSource source;
    Box box;
    auto manifest = source.manifest();
    for (auto& e : manifest)
        if (e.id == "c") e.url = "https://localhost:" + std::to_string(source.server->port()) + "/c.so";
    auto store = box.open(manifest);
    ASSERT_EQ(store->install({"go", "c"}), (std::vector<std::string>{"go", "c"}));
    ASSERT_TRUE(source.server->waitForHead(kHang));

    auto removal = std::async(std::launch::async, [&] { return messageOf([&] { store->remove("c"); }); });
    const bool ended = removal.wait_for(kHang) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the removal waited for the other install";
    if (!ended) source.server.reset();
    EXPECT_EQ(removal.get(), "no error");
    // Dropping the server ends go's install as well, so go can be expected to be running only when
    // the removal ended by itself.
    if (ended) {
        EXPECT_EQ(store->progress().running, std::vector<std::string>{"go"});
    }
    // Also ends the install that still drips, so the store has nothing in flight when the test
    // closes it.
    EXPECT_EQ(messageOf([&] { store->remove("go"); }), "no error");
    EXPECT_TRUE(store->progress().running.empty());
}

// The box's stop drops its store: the installs in flight end with it.
TEST(PackStore, ClosingTheStoreEndsItsInstallsInFlight) {
    DrippingSource source;
    Box box;
    auto store = box.open(source.manifest());
    ASSERT_EQ(store->install({"go"}), std::vector<std::string>{"go"});
    ASSERT_TRUE(source.server->waitForHead(kHang));
    // Taken now because the store is gone by the time the folder is checked.
    const std::filesystem::path packs = store->dir();

    // Destroying the store is the call under test, so it runs on another thread where a hang can
    // be noticed.
    auto closing = std::async(std::launch::async, [&] { store.reset(); });
    const bool ended = closing.wait_for(kHang) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the store waited for the download";
    if (!ended) source.server.reset();
    closing.get();
    EXPECT_TRUE(source.server == nullptr || source.server->waitForHangUp(kHang));
    EXPECT_FALSE(hasStaging(packs));
    EXPECT_FALSE(std::filesystem::exists(packs / ("go@" + PackManifest::entry("go")->version)));
}

// A bundled grammar read through the file source: only one that is not there
// is missing; one the system refuses to open or read says what failed.
TEST(PackStore, ABundledGrammarThatCannotBeReadSaysWhatFailed) {
    testing::TempDir dir;
    PackManifestEntry go = *PackManifest::entry("go");
    const std::string bundled = go.url->substr(7);
    const std::string folder = dir.path().string();
    // Calls the download step directly, without a store, so the messages carry no "go: " prefix.
    const auto from = [&](const std::string& path) {
        PackManifestEntry e = go;
        e.url = "file://" + path;
        return messageOf([&] { PackInstall::download(e); });
    };
    EXPECT_EQ(from((dir / "none.so").string()), "no file " + (dir / "none.so").string());
    // The path exists, so "no file" would be wrong; the message names the folder and the system's
    // reason.
    EXPECT_EQ(from(folder), "not a regular file: " + folder + ": Invalid argument");
    std::string refused;
    {
        // The guard covers just this one call. The text is kept outside the block and compared
        // once descriptors are available again.
        const testing::NoFreeDescriptors none;
        refused = from(bundled);
    }
    EXPECT_EQ(refused, "cannot open " + bundled + ": Too many open files");
    // The same file reads in full afterwards, so the refusal came from the descriptor shortage and
    // not from the file.
    EXPECT_EQ(PackInstall::download(go).size(), static_cast<std::size_t>(go.size));
}

// An install the system gives no thread fails that install, says why and
// leaves nothing marked as installing; the next one goes through.
TEST(PackStore, AnInstallWithoutAThreadFailsAndTheNextGoesThrough) {
    Box box;
    auto store = box.open();
    std::string refused;
    // A false result means that threads could not be refused here, and the checks below would then
    // prove nothing.
    ASSERT_TRUE(testing::runWithThreadsRefused([&] { refused = messageOf([&] { store->install({"go"}); }); }))
        << "no seccomp here";
    EXPECT_EQ(refused, "the box could not start the install: Resource temporarily unavailable");
    // If go stayed marked as running, the second install could take it for one already under way.
    EXPECT_TRUE(store->progress().running.empty());
    EXPECT_FALSE(store->isInstalled("go"));
    // install only starts the work, so waitForInstalls has to come before the result is checked.
    store->install({"go"});
    store->waitForInstalls();
    EXPECT_TRUE(store->isInstalled("go"));
}

}  // namespace
}  // namespace tolvan
