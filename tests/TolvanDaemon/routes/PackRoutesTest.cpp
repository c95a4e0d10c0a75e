// The language pack routes over HTTP and the in-process client's pack calls
// on one box: every road answers alike, with the same errors, and leaves the
// same packs installed; the agent socket may only read the list.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/packs/PackStore.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using testing::outcome;
using testing::RunningBox;
using Door = RunningBox::Door;

// The packs these tests install. The box's store registers its grammars with
// the process's grammar cache, so they are taken out of it before and after
// each test: no other test sees them.
const std::vector<std::string> kTouchedPacks = {"go", "lua", "typescript", "javascript"};

void forgetTouchedPacks() {
    for (const auto& id : kTouchedPacks) GrammarCache::shared().remove(id);
}

// go is installed in the data folder before the box starts, as a box finds
// packs a former run installed.
void installGo(const std::filesystem::path& data) {
    forgetTouchedPacks();
    GrammarCache own;
    std::ostringstream log;
    PackStore(data, PackManifest::entries(), {}, own, log).installAndWait({"go"});
}

class PackRoutesTest : public ::testing::Test {
protected:
    ~PackRoutesTest() override {
        store().waitForInstalls();
        forgetTouchedPacks();
    }

    PackStore& store() { return *box.services->packs; }

    // Back to go alone, whatever the last call installed or removed.
    void reset() {
        store().waitForInstalls();
        for (const char* id : {"lua", "typescript", "javascript"}) store().remove(id);
        store().installAndWait({"go"});
    }

    // The installed ids as the box lists them, once every started install has ended.
    std::string installed() {
        store().waitForInstalls();
        std::string ids;
        for (const LanguagePackInfo& row : local.languagePacks())
            if (row.installed) ids += (ids.empty() ? "" : " ") + row.id;
        return ids;
    }

    RunningBox box{{}, installGo};
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> admin = socketClient((box.dir / "sock" / "tolvand.sock").string());
    RemoteClient device{"http://127.0.0.1:" + std::to_string(box.port) + "/", box.key};
    std::unique_ptr<RemoteClient> agent = socketClient((box.dir / "sock" / "agent.sock").string());
};

TEST_F(PackRoutesTest, EveryRoadAnswersAndFailsAlike) {
    const std::string readOnly =
        "error forbidden: the agent socket is read-only: no writes, switches, pairing or device admin";
    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
        const char* method;
        std::string target;
        std::string body;
        int status;          // over TCP and the admin socket
        std::string answer;  // of the in-process client; empty: the list, compared between roads
        std::string installedAfter;
    };
    const auto install = [](std::vector<std::string> ids) {
        return [ids](TolvanClient& c) { return outcome([&] { c.installPack({.ids = ids}); }); };
    };
    const auto remove = [](std::string id) {
        return [id](TolvanClient& c) { return outcome([&] { c.removePack(id); }); };
    };
    const std::vector<Case> cases = {
        {"the list", [](TolvanClient& c) { return outcome([&] { return c.languagePacks(); }); }, "GET", "/v1/packs", "",
         200, "", "twig html go"},
        {"install a pack", install({"lua"}), "POST", "/v1/packs/install", R"({"ids":["lua"]})", 202, "done",
         "twig html lua go"},
        {"install a template, which brings what it needs", install({"vue"}), "POST", "/v1/packs/install",
         R"({"ids":["vue"]})", 202, "done", "typescript javascript vue svelte twig html go"},
        {"install what is installed", install({"go"}), "POST", "/v1/packs/install", R"({"ids":["go"]})", 202, "done",
         "twig html go"},
        {"install with one unknown id starts nothing", install({"lua", "nope"}), "POST", "/v1/packs/install",
         R"({"ids":["lua","nope"]})", 400, "error invalid: no language pack nope", "twig html go"},
        {"remove an installed pack", remove("go"), "DELETE", "/v1/packs/go", "", 204, "done", "twig html"},
        {"remove a pack that is not installed", remove("lua"), "DELETE", "/v1/packs/lua", "", 204, "done",
         "twig html go"},
        {"remove a template", remove("vue"), "DELETE", "/v1/packs/vue", "", 400,
         "error invalid: vue has no grammar of its own, it is always there", "twig html go"},
        {"remove an unknown pack", remove("nope"), "DELETE", "/v1/packs/nope", "", 400,
         "error invalid: no language pack nope", "twig html go"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const std::string inProcess = c.call(local);
        if (!c.answer.empty()) {
            EXPECT_EQ(inProcess, c.answer);
        }
        EXPECT_EQ(installed(), c.installedAfter);

        for (RemoteClient* remote : {admin.get(), &device}) {
            SCOPED_TRACE(remote == &device ? "device" : "admin socket");
            reset();
            EXPECT_EQ(c.call(*remote), inProcess);
            EXPECT_EQ(installed(), c.installedAfter);
        }
        for (Door door : {Door::Device, Door::Admin}) {
            SCOPED_TRACE(testing::doorName(door));
            reset();
            EXPECT_EQ(box.request(door, c.method, c.target, c.body).status, c.status);
            EXPECT_EQ(installed(), c.installedAfter);
        }

        // Agents read the list and change nothing.
        reset();
        const bool read = std::string(c.method) == "GET";
        EXPECT_EQ(c.call(*agent), read ? inProcess : readOnly);
        EXPECT_EQ(box.request(Door::Agent, c.method, c.target, c.body).status, read ? 200 : 403);
        EXPECT_EQ(installed(), "twig html go");
    }
}

TEST_F(PackRoutesTest, AnInstalledPackListsAlikeOnEveryRoadAndABadBodyIsRefused) {
    reset();
    EXPECT_EQ(box.request(Door::Device, "POST", "/v1/packs/install", R"({"ids":["lua"]})").status, 202);
    store().waitForInstalls();
    for (TolvanClient* client : std::vector<TolvanClient*>{&local, admin.get(), &device, agent.get()}) {
        const std::vector<LanguagePackInfo> rows = client->languagePacks();
        ASSERT_EQ(rows.size(), PackManifest::entries().size());
        EXPECT_TRUE(rows[14].id == "lua" && rows[14].installed && !rows[14].error);
        EXPECT_EQ(rows, local.languagePacks());
    }
    // A body that is no request is refused on every door that may install.
    for (Door door : {Door::Device, Door::Admin})
        EXPECT_EQ(box.request(door, "POST", "/v1/packs/install", R"({"ids":"lua"})").status, 400);
}

}  // namespace
}  // namespace tolvan
