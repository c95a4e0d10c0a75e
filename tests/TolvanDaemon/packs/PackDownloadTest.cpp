/*
 * Installs a grammar from a local HTTPS server that drips, stays silent or never shakes hands, and
 * checks that the rate window or the total deadline ends the install. Each case builds its own
 * server, folder and store, runs the install on another thread and waits a bounded time for it.
 * Afterwards the error text, the store's state and the folder must show a clean failure. A second
 * test checks the deadline arithmetic alone.
 */
#include "TolvanDaemon/packs/PackDownload.h"

#include <chrono>
#include <future>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/support/DrippingServer.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using std::chrono::milliseconds;
using Server = testing::DrippingServer;

// Only a download that never ends gets here; every case ends well before.
constexpr milliseconds kDownloadHang{10'000};

bool stagingLeft(const std::filesystem::path& packs) {
    std::error_code ignored;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the answer is false.
    for (std::filesystem::directory_iterator it(packs, ignored), end; !ignored && it != end; it.increment(ignored))
        if (it->path().filename().string().starts_with(".incoming-")) return true;
    return false;
}

TEST(PackDownload, ASlowOrSilentSourceEndsTheInstallByItsBounds) {
    const auto identity = testing::TestIdentity::make(testing::TestKeyKind::P256);
    const testing::TrustedIdentity trusted(identity);
    // A window that never ends within the test leaves the deadline to act,
    // and a long deadline the window.
    const PackDownload::Limits byRate{
        .base = milliseconds(30'000), .minBytesPerSecond = 4096, .window = milliseconds(300)};
    const PackDownload::Limits byDeadline{
        .base = milliseconds(200), .minBytesPerSecond = 10'000, .window = milliseconds(60'000)};
    const struct {
        const char* name;
        Server::Body body;
        PackDownload::Limits limits;
        std::int64_t declared;  // the size the manifest declares; the head promises it
        std::string error;      // after the address
    } cases[] = {
        {"drips under the rate", Server::Body::Drip, byRate, 0, "the download is too slow (under 4 KB/s for 0.3 s)"},
        {"silent after the head", Server::Body::Silent, byRate, 0, "the download is too slow (under 4 KB/s for 0.3 s)"},
        // 1000 bytes at 10 KB/s: 0.1 s past the base.
        {"drips past the deadline", Server::Body::Drip, byDeadline, 1000, "the download did not end within 0.3 s"},
        {"silent past the deadline", Server::Body::Silent, byDeadline, 1000, "the download did not end within 0.3 s"},
        {"no handshake within the window", Server::Body::NoHandshake, byRate, 0,
         "the download is too slow (under 4 KB/s for 0.3 s)"},
        {"no handshake by the deadline", Server::Body::NoHandshake, byDeadline, 1000,
         "the download did not end within 0.3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto manifest = PackManifest::entries();
        PackManifestEntry* go = nullptr;
        // The pointer refers into this case's own manifest, which is edited before the store
        // receives it.
        for (auto& e : manifest)
            if (e.id == "go") go = &e;
        ASSERT_NE(go, nullptr);
        // Zero keeps the size the manifest already has; the head below promises the same number
        // either way.
        if (c.declared > 0) go->size = c.declared;
        auto server = std::make_unique<Server>(identity, Server::okHead(go->size), c.body);
        const std::string url = "https://localhost:" + std::to_string(server->port()) + "/go.so";
        go->url = url;

        testing::TempDir dir;
        GrammarCache grammars;
        std::ostringstream log;
        PackStore store(dir.path(), manifest, {}, grammars, log);
        store.setDownloadLimits(c.limits);
        const auto started = std::chrono::steady_clock::now();
        // The lambda returns the error text, so a DaemonError becomes a value to compare and does
        // not rethrow from get().
        auto install = std::async(std::launch::async, [&] {
            try {
                store.installAndWait({"go"});
            } catch (const DaemonError& error) {
                return error.message();
            }
            return std::string("no error");
        });
        const bool ended = install.wait_for(kDownloadHang) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the install went on past every bound";
        // This has to come before install.get(), which would otherwise block for as long as the
        // hung download does.
        server.reset();  // a hung install ends with the connection
        EXPECT_EQ(install.get(), "go: " + url + ": " + c.error);
        if (ended) {
            EXPECT_LT(std::chrono::steady_clock::now() - started, kDownloadHang);
        }
        EXPECT_FALSE(store.isInstalled("go"));
        EXPECT_TRUE(store.progress().running.empty());
        EXPECT_FALSE(stagingLeft(store.dir()));
        // The row carries the same error without the "go: " prefix, since the row itself names the
        // pack.
        for (const auto& row : store.list())
            if (row.id == "go") {
                EXPECT_EQ(row.error, url + ": " + c.error);
            }
    }
}

TEST(PackDownload, TheDeadlineGrowsWithTheDeclaredSize) {
    const PackDownload::Limits standard;
    // With no bytes declared only the base is left, 30 s.
    EXPECT_EQ(standard.deadlineFor(0), milliseconds(30'000));
    // The 485 KB grammar of the slow source: half a minute at 16 KB/s on top.
    EXPECT_EQ(standard.deadlineFor(485 * 1024), milliseconds(30'000 + 485'000 / 16));
    // The extra 4096 s at 16 KB/s come to 65,536 KB, so this expectation also ties the largest
    // grammar to 64 MB.
    EXPECT_EQ(standard.deadlineFor(PackStore::kMaxGrammarBytes), milliseconds(30'000 + 4096'000));
}

}  // namespace
}  // namespace tolvan
