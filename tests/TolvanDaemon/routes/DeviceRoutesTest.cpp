/*
 * Drives the pairing and device routes of a running box through its admin socket, its agent socket
 * and TCP, and checks status, error text and the device list left behind. Most tests share a
 * fixture that builds a fresh box with five devices, then play the admin side and the device side
 * against each other. A pairing goes from waiting to redeemed to approved, and since the redeeming
 * request is held until the admin decides, the device side runs on its own thread. Other tests
 * hold many long polls open at once and count limiter slots, threads and descriptors, which works
 * because the box runs inside the test process.
 */
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/server/RequestLimiter.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::HttpAnswer;
using testing::HttpTestClient;
using testing::RunningBox;
using Door = RunningBox::Door;

// The id of "Pad". moreDevices also gives this text to another device as its name, so that id and
// name lookups can collide.
constexpr const char* kPad = "00000000000000a1";

// Joins code and message in the form the case tables use, such as "not_found: no device nobody".
// The body must be an error object, so cases with an empty body must not come here.
std::string errorOf(const HttpAnswer& answer) {
    const Json body = parseJson(answer.body);
    return body["error"]["code"].get<std::string>() + ": " + body["error"]["message"].get<std::string>();
}

// A whole header line with its line end, because the test client takes extra headers as raw text.
std::string bearer(const std::string& key) { return "Authorization: Bearer " + key + "\r\n"; }

// Beside "Pad" (whose key the box hands out): two devices whose names differ
// only in case, one named like Pad's id, and one with a space in its name.
void moreDevices(const std::filesystem::path& data) {
    // Reads the existing list and adds to it, so Pad and its stored key hash survive the rewrite
    // below.
    auto content = decodeJson<DeviceStore::FileContent>(*readFileIfExists(data / "devices.json", 1 << 20));
    const auto add = [&](const char* id, const char* name) {
        // The store holds the hash of a key, not the key. The key made here is dropped after
        // hashing, so the tests can manage these devices but not sign in as them.
        content.devices.push_back({.id = id,
                                   .name = name,
                                   .kind = DeviceKind::Iphone,
                                   .keyHash = DeviceStore::keyHash(DeviceKey::make(id)),
                                   .pairedAt = Timestamp{0}});
    };
    add("00000000000000b1", "iPad");
    add("00000000000000b2", "ipad");
    add("00000000000000b3", kPad);
    add("00000000000000b4", "My Phone");
    writeFileAtomically(data / "devices.json", encodeJson(content, true));
}

// A device without a key presents `code` over TCP and waits for the answer.
std::future<HttpAnswer> redeemLater(std::uint16_t port, const std::string& code, const char* name = "Phone") {
    // The body is built before the thread starts and captured by value, so the caller's strings
    // need not outlive this call.
    const std::string body = encodeJson(PairRedeem{.code = code, .name = name, .kind = DeviceKind::Iphone});
    // The async policy matters: a deferred call would send nothing until get(), and a test that
    // first polls for the redeemed state would loop forever. The returned future must be kept,
    // since destroying it blocks until the request ends.
    return std::async(std::launch::async,
                      [port, body] { return HttpTestClient::tcp(port).request("POST", "/v1/pair", body); });
}

// The framework makes a new fixture object for each test, so renames, removals and pairings in one
// test do not reach the next.
class DeviceRoutesTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed
    // request is therefore reported, but the decode below is still tried.
    PairingOffer openPairing(std::string_view body = {}) {
        const HttpAnswer answer = box.request(Door::Admin, "POST", "/v1/admin/pairings", body);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return decodeJson<PairingOffer>(answer.body);
    }

    // Follows a pairing until it no longer waits for a device.
    Pairing pollPastWaiting(const std::string& id) {
        // A poll may come back still waiting once its 30 seconds pass, so it is sent again. The
        // loop has no limit of its own: something else, such as redeemLater, must move the pairing
        // on.
        for (;;) {
            const HttpAnswer answer =
                box.request(Door::Admin, "GET", "/v1/admin/pairings/" + id + "?seen=waiting&wait=30000");
            Pairing pairing = decodeJson<Pairing>(answer.body);
            if (!std::holds_alternative<Pairing::Waiting>(pairing.state)) return pairing;
        }
    }

    // Runs moreDevices on the data folder, giving five devices in all: Pad first, then the four
    // added ones in order.
    RunningBox box{{}, moreDevices};
};

// One table of requests that must be refused or must change nothing. Names match whole and without
// regard to case: IPAD finds both "iPad" and "ipad" and is refused as ambiguous, while Pad finds
// one device. Denying or cancelling an unknown pairing still answers 204, but approving one
// answers 400.
TEST_F(DeviceRoutesTest, RefusalsAndRoutesThatAreNotThere) {
    struct Case {
        const char* name;
        Door door;
        // Matters for the Device door alone, where it chooses between a request with Pad's key and
        // one with no key.
        bool withKey;
        const char* method;
        const char* target;
        const char* body;
        int status;
        const char* error;  // "code: message", or "" for no body to check
    } cases[] = {
        {"pairing is for tcp only", Door::Admin, false, "POST", "/v1/pair", "{}", 404, ""},
        {"devices/self is for tcp only", Door::Admin, false, "GET", "/v1/devices/self", "", 404, ""},
        {"admin routes are not on tcp", Door::Device, true, "GET", "/v1/admin/devices", "", 404, ""},
        {"nor on the agent socket", Door::Agent, false, "GET", "/v1/admin/devices", "", 404, ""},
        {"devices/self needs a key", Door::Device, false, "GET", "/v1/devices/self", "", 401,
         "unauthorized: missing or wrong key"},
        // Nothing waits: the body is not read at all.
        {"a redeem that is no PairRedeem", Door::Device, false, "POST", "/v1/pair", R"({"code":1})", 401,
         "pairing_invalid: no pairing with this code: it was used, it expired or it is mistyped. make a new one on "
         "the box"},
        {"a code that matches nothing", Door::Device, false, "POST", "/v1/pair",
         R"({"code":"ABCD2345","name":"x","kind":"ipad"})", 401,
         "pairing_invalid: no pairing with this code: it was used, it expired or it is mistyped. make a new one on "
         "the box"},
        {"an unknown pairing", Door::Admin, false, "GET", "/v1/admin/pairings/0123456789abcdef?wait=10", "", 404,
         "not_found: no pairing 0123456789abcdef"},
        {"approving an unknown pairing", Door::Admin, false, "POST", "/v1/admin/pairings/0123456789abcdef/approve", "",
         400, "invalid: no device waits for this pairing"},
        {"denying an unknown pairing changes nothing", Door::Admin, false, "POST",
         "/v1/admin/pairings/0123456789abcdef/deny", "", 204, ""},
        {"cancelling an unknown pairing changes nothing", Door::Admin, false, "DELETE",
         "/v1/admin/pairings/0123456789abcdef", "", 204, ""},
        {"renaming nobody", Door::Admin, false, "PATCH", "/v1/admin/devices/nobody", R"({"name":"x"})", 404,
         "not_found: no device nobody"},
        {"a name that cleans to nothing", Door::Admin, false, "PATCH", "/v1/admin/devices/Pad",
         "{\"name\":\" \\u0007 \"}", 400, "invalid: a device needs a name"},
        {"a rename without a name", Door::Admin, false, "PATCH", "/v1/admin/devices/Pad", "{}", 400, ""},
        {"two devices answer to the name", Door::Admin, false, "PATCH", "/v1/admin/devices/IPAD", R"({"name":"x"})",
         400, "invalid: 2 devices are called IPAD, use the id"},
        {"disconnecting nobody", Door::Admin, false, "POST", "/v1/admin/devices/nobody/disconnect", "", 404,
         "not_found: no device nobody"},
        {"removing by an ambiguous name removes nothing", Door::Admin, false, "DELETE", "/v1/admin/devices/ipad", "",
         400, "invalid: 2 devices are called ipad, use the id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // box.request sends Pad's key at the Device door, so a request without a key needs a plain
        // TCP client.
        const HttpAnswer answer = c.door == Door::Device && !c.withKey
                                      ? HttpTestClient::tcp(box.port).request(c.method, c.target, c.body)
                                      : box.request(c.door, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // With no error text given, a 404 or 204 must have an empty body, which tells a route that
        // is not there from a "not_found" answer. A 400 without text, as for the rename without a
        // name, has its status checked and nothing more.
        if (*c.error) {
            EXPECT_EQ(errorOf(answer), c.error);
        } else if (c.status == 404 || c.status == 204) {
            EXPECT_EQ(answer.body, "");
        }
    }
    // Pad and the four added devices are still there, so neither the deletes by ambiguous name nor
    // the other cases took one away or added one.
    EXPECT_EQ(box.services->devices->devices().size(), 5u);
}

// While a pairing waits, a body that cannot be a redeem is refused as the
// client's mistake; one nested past the bound is refused before it is built.
TEST_F(DeviceRoutesTest, RedeemBodiesAreReadOnlyWhileAPairingWaits) {
    // 3,000 bytes in all, below the 4,096 byte cap, so it is the nesting bound that refuses this
    // body and not its size.
    const std::string deep = std::string(1'500, '[') + std::string(1'500, ']');
    // Over the cap in every shape: deep, wide, in chunks, one byte past it.
    std::string wide = "[";
    // Each object is 17 bytes, so with 1,259 commas and two brackets the text comes to 22,681
    // bytes: far over the cap while nesting only a few levels.
    for (int i = 0; i < 1'260; ++i) wide += std::string(i ? "," : "") + R"({"a":[{"b":[1]}]})";
    wide += "]";
    // No PairRedeem, of exactly the cap's length.
    const std::string padded = R"({"code":1,"pad":")" + std::string(4096 - 19, 'x') + "\"}";
    const std::string tooLarge = "too_large: a pairing request is at most 4096 bytes";
    const struct Case {
        const char* name;
        std::string body;
        bool chunked;
        int status;
        std::string error;
    } cases[] = {
        {"no PairRedeem", R"({"code":1})", false, 400, ""},
        {"nested 1,500 levels", deep, false, 400,
         "invalid: not valid JSON: lists and objects nest more than 256 levels deep"},
        {"nested half a million levels", std::string(500'000, '[') + std::string(500'000, ']'), false, 413, tooLarge},
        {"1,260 objects", wide, false, 413, tooLarge},
        {"1,260 objects in chunks", wide, true, 413, tooLarge},
        {"one byte over", padded + " ", false, 413, tooLarge},
        {"one byte over in chunks", padded + " ", true, 413, tooLarge},
        {"at the cap", padded, true, 400, ""},
    };
    // The text around the padding is 17 bytes before and 2 after, hence the 19: 17 + 4,077 + 2 =
    // 4,096. If the literal changes, this stops the test before the cases at the cap and one byte
    // over it lose their meaning. A body of exactly the cap is let through to parsing and fails
    // there with 400.
    ASSERT_EQ(padded.size(), 4096u);
    // Has to come before the requests, since without a waiting pairing they would get 401 with the
    // body unread. The refused bodies do not use the pairing up: the last case still gets 400.
    openPairing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, so a refusal that leaves part of a body unread cannot
        // disturb the next one.
        auto client = HttpTestClient::tcp(box.port);
        if (c.chunked) {
            // Chunks of 7 bytes, so no chunk ends where the cap falls.
            std::string text = "POST /v1/pair HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
            // 585 chunks carry 4,095 bytes, so the cap is reached one byte into the next chunk. In
            // the body of 4,097 bytes that last chunk holds two bytes, and the second is the one
            // too many.
            for (std::size_t at = 0; at < c.body.size(); at += 7) {
                const std::string piece = c.body.substr(at, 7);
                char size[16];
                // Chunk sizes are hexadecimal in HTTP and do not count the line end that follows
                // the data.
                std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                text += size + piece + "\r\n";
            }
            // The chunk of size zero ends the body; without it the server would keep waiting for
            // more of a body it accepts.
            client.send(text + "0\r\n\r\n");
        } else {
            client.send(HttpTestClient::requestText("POST", "/v1/pair", c.body));
        }
        const HttpAnswer answer = client.readAnswer();
        // Shows at most 300 bytes of the answer, to keep a failure readable.
        EXPECT_EQ(answer.status, c.status) << answer.body.substr(0, 300);
        if (!c.error.empty()) {
            EXPECT_EQ(errorOf(answer), c.error);
        }
    }
}

// Pairing polls held open on the admin socket, as many as its limit lets
// in, leave its ordinary requests their own room.
TEST_F(DeviceRoutesTest, HeldPairingPollsLeaveTheAdminSocketRoom) {
    const PairingOffer offer = openPairing();
    const std::filesystem::path socket = box.dir / "sock" / "tolvand.sock";
    const std::string poll =
        HttpTestClient::requestText("GET", "/v1/admin/pairings/" + offer.pairing.id + "?seen=waiting&wait=60000");
    // Six more than the 24 waits the admin socket lets in.
    constexpr int kPolls = 30;
    std::vector<HttpTestClient> polls;
    for (int i = 0; i < kPolls; ++i) {
        // Each poll gets its own connection and is sent without reading an answer, so they are all
        // outstanding together.
        polls.push_back(HttpTestClient::unix(socket));
        polls.back().send(poll);
    }
    // Those over the cap are refused at once; every slot is taken then.
    std::vector<bool> answered(kPolls, false);
    int refused = 0;
    // Which six are refused is not fixed, so the clients are scanned in turn, one millisecond
    // each. The scan ends at the sixth refusal, and the bound on rounds makes missing refusals
    // fail the test instead of hanging it.
    for (int round = 0; round < 6000 && refused < kPolls - 24; ++round)
        for (int i = 0; i < kPolls; ++i)
            if (!answered[i] && polls[i].waitReadable(std::chrono::milliseconds(1))) {
                answered[i] = true;
                // A held poll that answered early would also be readable here, and its status
                // would then fail this check.
                EXPECT_EQ(polls[i].readAnswer().status, 429);
                ++refused;
            }
    ASSERT_EQ(refused, kPolls - 24);
    // Sent while the 24 polls are still held: an ordinary admin request must not count against the
    // room for waits.
    const HttpAnswer projects = box.request(Door::Admin, "GET", "/v1/projects");
    EXPECT_EQ(projects.status, 200) << projects.body;
    // Cancelling is an ordinary request too and must also get through. It ends the waiting state
    // that the held polls are watching.
    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/admin/pairings/" + offer.pairing.id).status, 204);
}

TEST_F(DeviceRoutesTest, DeviceNamesAreResolvedAfterDecoding) {
    // The target decodes to "my phone", which matches "My Phone" without regard to case. Compared
    // undecoded, it would match nothing.
    const HttpAnswer byName = box.request(Door::Admin, "PATCH", "/v1/admin/devices/my%20phone", R"({"name":"Old"})");
    ASSERT_EQ(byName.status, 200) << byName.body;
    EXPECT_EQ(decodeJson<PairedDevice>(byName.body).id, "00000000000000b4");
    EXPECT_EQ(decodeJson<PairedDevice>(byName.body).name, "Old");

    // An id wins over a device that bears the id as its name.
    const HttpAnswer byId =
        box.request(Door::Admin, "PATCH", std::string("/v1/admin/devices/") + kPad, R"({"name":"  Tablet  "})");
    // The text is the id of Pad and the name of device b3. Trying ids first avoids an ambiguous
    // match, so Pad is the one renamed. The blanks around the new name are trimmed.
    ASSERT_EQ(byId.status, 200) << byId.body;
    EXPECT_EQ(decodeJson<PairedDevice>(byId.body).id, kPad);
    EXPECT_EQ(decodeJson<PairedDevice>(byId.body).name, "Tablet");

    // Reads the list again to show that both renames were stored and that a rename keeps a
    // device's place: Pad stays first and the former "My Phone" stays last.
    const auto list = decodeJson<DeviceList>(box.request(Door::Admin, "GET", "/v1/admin/devices").body);
    ASSERT_EQ(list.devices.size(), 5u);
    EXPECT_EQ(list.devices[0].id, kPad);
    EXPECT_EQ(list.devices[0].name, "Tablet");
    EXPECT_EQ(list.devices[4].name, "Old");
}

// A device id whose percent-escape does not decode names no device, not even
// one whose name is the raw text: the answer is 404 and nothing changes. The
// same name written with a proper escape reaches the device.
TEST(DeviceRoutes, AnIdWhoseEscapeDoesNotDecodeAnswersNotFound) {
    // Uses a box of its own, because the names here are the raw text of broken escapes and would
    // change the counts the fixture's tests rely on.
    RunningBox box({}, [](const std::filesystem::path& data) {
        auto content = decodeJson<DeviceStore::FileContent>(*readFileIfExists(data / "devices.json", 1 << 20));
        for (const auto& [id, name] : {std::pair{"00000000000000c1", "%zz"}, std::pair{"00000000000000c2", "%"},
                                       std::pair{"00000000000000c3", "%4"}}) {
            content.devices.push_back({.id = id,
                                       .name = name,
                                       .kind = DeviceKind::Linux,
                                       .keyHash = DeviceStore::keyHash(DeviceKey::make(id)),
                                       .pairedAt = Timestamp{0}});
        }
        writeFileAtomically(data / "devices.json", encodeJson(content, true));
    });
    // The target %zZ differs from the name "%zz" in case alone, so it would be found if the raw
    // text were compared as names are. In the last row %25 decodes to a percent sign, which gives
    // "%zz" and reaches the device.
    const struct {
        const char* method;
        const char* target;
        const char* body;
        int status;
    } cases[] = {
        {"PATCH", "/v1/admin/devices/%zz", R"({"name":"Renamed"})", 404},
        {"POST", "/v1/admin/devices/%zz/disconnect", "", 404},
        {"DELETE", "/v1/admin/devices/%zz", "", 404},
        {"PATCH", "/v1/admin/devices/%", R"({"name":"Renamed"})", 404},
        {"DELETE", "/v1/admin/devices/%4", "", 404},
        {"PATCH", "/v1/admin/devices/%zZ", R"({"name":"Renamed"})", 404},
        {"PATCH", "/v1/admin/devices/%25zz", R"({"name":"Escaped"})", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const HttpAnswer answer = box.request(Door::Admin, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
    }
    // The one change is the rename through the proper escape. A delete that fell back to the raw
    // text would have lost "%4" from this list.
    std::vector<std::string> names;
    for (const PairedDevice& d : box.services->devices->devices()) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Escaped", "%", "%4"}));
}

// Held long polls of two kinds wait on their connections' loops, not on
// threads of their own, and once they end every descriptor the server took
// for them is given back.
TEST(DeviceRoutes, HeldPollsTakeNoThreadAndGiveTheirDescriptorsBack) {
    // The short idle times let spare threads end within milliseconds, so the thread count can
    // settle well before the deadline in until.
    RunningBox box({}, {}, {}, [](Daemon& daemon) {
        daemon.serverOptions.ioThreads = 2;
        daemon.serverOptions.idleLoopTime = std::chrono::milliseconds(20);
        daemon.serverOptions.workerIdleTime = std::chrono::milliseconds(20);
    });
    const auto entries = [](const char* folder) {
        // Under /proc/self, task has one entry for each thread and fd one for each open
        // descriptor. Listing fd opens a descriptor itself, which adds one to both the earlier and
        // the later count and so cancels out.
        return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    const auto until = [](const auto& done) {
        // Polls for up to 20 seconds and then asks once more, so the result tells how things stand
        // at the end. The conditions passed in must therefore be cheap and free of side effects.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };
    RequestLimiter& limiter = *box.daemon->limiter();
    // The name under which the limiter counts Pad's requests; it has to match the server's own
    // spelling, or the counts below would read zero.
    const std::string pad = std::string("device ") + kPad;
    // Each door once first, so that what every later request shares exists.
    const HttpAnswer opened = box.request(Door::Admin, "POST", "/v1/admin/pairings");
    ASSERT_EQ(opened.status, 200) << opened.body;
    const std::string pairing = decodeJson<PairingOffer>(opened.body).pairing.id;
    const HttpAnswer first = box.request(Door::Device, "GET", "/v1/git/changes?repos=r1");
    ASSERT_EQ(first.status, 200) << first.body;
    // Polls that pass this value as "after" have seen the current state, so they wait for a change
    // instead of answering at once.
    const auto generation = parseJson(first.body)["generation"].get<std::int64_t>();
    // The answer can arrive before the request's slot is given back. Waiting for zero keeps that
    // request out of the two baselines taken next.
    ASSERT_TRUE(until([&] { return limiter.inFlight(RequestLimiter::Kind::Git, pad) == 0; }));
    const auto threadsBefore = entries("/proc/self/task");
    const auto descriptorsBefore = entries("/proc/self/fd");

    constexpr int kPairingPolls = 24;  // the admin socket's room for waits
    constexpr int kChangePolls = 12;   // a device's room for Git work
    std::vector<HttpTestClient> polls;
    for (int i = 0; i < kPairingPolls; ++i) {
        polls.push_back(HttpTestClient::unix(box.dir / "sock" / "tolvand.sock"));
        polls.back().send(
            HttpTestClient::requestText("GET", "/v1/admin/pairings/" + pairing + "?seen=waiting&wait=30000"));
    }
    for (int i = 0; i < kChangePolls; ++i) {
        polls.push_back(HttpTestClient::tcp(box.port));
        polls.back().send(HttpTestClient::requestText(
            "GET", "/v1/git/changes?repos=r1&after=" + std::to_string(generation) + "&wait=25000", {},
            bearer(box.key)));
    }
    // Both counts must reach their full caps together, which shows that the polls were let in and
    // not refused, before threads are counted.
    ASSERT_TRUE(until([&] {
        return limiter.inFlight(RequestLimiter::Kind::Other, "socket waits") == kPairingPolls &&
               limiter.inFlight(RequestLimiter::Kind::Git, pad) == kChangePolls;
    }));
    // The workers that looked at the polls end once idle; the second loop
    // stays while its connections do.
    EXPECT_TRUE(until([&] { return entries("/proc/self/task") <= threadsBefore + 2; }))
        << entries("/proc/self/task") << " threads with " << kPairingPolls + kChangePolls << " polls held, "
        << threadsBefore << " before";
    // A wait of zero just looks: no poll may have been answered, or the thread count above would
    // not have been taken with all 36 held.
    for (auto& poll : polls) EXPECT_FALSE(poll.waitReadable(std::chrono::milliseconds(0)));

    // Drops the clients while their polls still have time to run. Those asked for 25 and 30
    // seconds and until gives up after 20, so slots that came back only when the waits ran out
    // would normally be too late. Client and server ends both count as descriptors of this
    // process.
    polls.clear();
    EXPECT_TRUE(until([&] {
        return limiter.inFlight(RequestLimiter::Kind::Other, "socket waits") == 0 &&
               limiter.inFlight(RequestLimiter::Kind::Git, pad) == 0 && entries("/proc/self/fd") <= descriptorsBefore;
    })) << entries("/proc/self/fd")
        << " descriptors open, " << descriptorsBefore << " before the polls";
}

// Follows one pairing from offer to working key. The order is fixed: the redeem must be seen
// before the approval, because approving with no device waiting is refused.
TEST_F(DeviceRoutesTest, APairingIsOfferedRedeemedAndApproved) {
    const PairingOffer plain = openPairing();
    EXPECT_EQ(plain.pairing.nameHint, std::nullopt);
    const PairingOffer offer = openPairing(R"({"nameHint":"  Kitchen  "})");
    EXPECT_EQ(offer.pairing.nameHint, "Kitchen");
    EXPECT_TRUE(std::holds_alternative<Pairing::Waiting>(offer.pairing.state));
    EXPECT_EQ(offer.boxName, "Box");
    ASSERT_EQ(offer.links.size(), 1u);
    EXPECT_EQ(offer.links[0].url, "http://127.0.0.1:" + std::to_string(box.port));
    // The link carries the pairing's secret. A device may present either this or the shorter-named
    // code field, which the denial test uses.
    EXPECT_EQ(offer.links[0].code, offer.pairing.secret);
    EXPECT_EQ(offer.links[0].pin, std::nullopt);

    const std::string path = "/v1/admin/pairings/" + offer.pairing.id;
    // Without a state seen, or with one that does not stand, a poll answers at once.
    for (const char* query : {"?wait=5000", "?seen=redeemed&wait=5000", "?seen=waiting&wait=0", "?seen=waiting&wait=x",
                              "?seen=waiting&wait=-5"}) {
        SCOPED_TRACE(query);
        const HttpAnswer answer = box.request(Door::Admin, "GET", path + query);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(decodeJson<Pairing>(answer.body), offer.pairing);
    }

    // The device's request stays open from here until the approval below, so its answer is not
    // collected yet.
    auto device = redeemLater(box.port, offer.pairing.secret);
    const Pairing redeemed = pollPastWaiting(offer.pairing.id);
    // The admin sees the name and kind the device gave, with the address it came from, before
    // deciding.
    EXPECT_EQ(redeemed.state, (Pairing::State{Pairing::Redeemed{"Phone", DeviceKind::Iphone, "127.0.0.1"}}));

    const HttpAnswer approved = box.request(Door::Admin, "POST", path + "/approve");
    ASSERT_EQ(approved.status, 200) << approved.body;
    const auto added = decodeJson<PairedDevice>(approved.body);
    EXPECT_EQ(added.name, "Phone");
    EXPECT_EQ(added.kind, DeviceKind::Iphone);

    // The approval releases the held request. Calling get() any earlier would block this thread,
    // the one that has to approve.
    const HttpAnswer granted = device.get();
    ASSERT_EQ(granted.status, 200) << granted.body;
    const auto grant = decodeJson<PairGranted>(granted.body);
    EXPECT_EQ(grant.deviceID, added.id);
    EXPECT_EQ(grant.name, "Phone");
    EXPECT_EQ(grant.boxName, "Box");

    // The state has moved on from redeemed, so this answers at once despite the wait of 30
    // seconds.
    const HttpAnswer after = box.request(Door::Admin, "GET", path + "?seen=redeemed&wait=30000");
    EXPECT_EQ(decodeJson<Pairing>(after.body).state, (Pairing::State{Pairing::Approved{added.id, "Phone"}}));

    // Shows that the granted key signs in, on a new connection, as the device that was approved.
    const HttpAnswer self = HttpTestClient::tcp(box.port).request("GET", "/v1/devices/self", {}, bearer(grant.key));
    ASSERT_EQ(self.status, 200) << self.body;
    EXPECT_EQ(decodeJson<PairedDevice>(self.body).id, added.id);
    // The code is used up.
    EXPECT_EQ(redeemLater(box.port, offer.pairing.secret).get().status, 401);
}

TEST_F(DeviceRoutesTest, DeniedAndCancelledPairingsLetNobodyIn) {
    const PairingOffer denied = openPairing();
    auto device = redeemLater(box.port, denied.pairing.code);
    // Makes sure the device is being held before the denial is sent. Denying answers 204 even for
    // an unknown pairing, so the proof that it took effect is the device's own 401.
    pollPastWaiting(denied.pairing.id);
    EXPECT_EQ(box.request(Door::Admin, "POST", "/v1/admin/pairings/" + denied.pairing.id + "/deny").status, 204);
    const HttpAnswer refused = device.get();
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(errorOf(refused), "pairing_denied: the box did not allow this device");

    const PairingOffer cancelled = openPairing();
    const std::string path = "/v1/admin/pairings/" + cancelled.pairing.id;
    EXPECT_EQ(box.request(Door::Admin, "DELETE", path).status, 204);
    // A cancelled pairing can still be looked up and reads as expired, so a client following it
    // learns the end of it instead of getting 404.
    const HttpAnswer state = box.request(Door::Admin, "GET", path + "?seen=waiting&wait=30000");
    EXPECT_EQ(decodeJson<Pairing>(state.body).state, (Pairing::State{Pairing::Expired{}}));
    // Nothing waits for this code any more, so the request is refused without being held and get()
    // can follow directly.
    const HttpAnswer late = redeemLater(box.port, cancelled.pairing.secret).get();
    EXPECT_EQ(late.status, 401);
    EXPECT_EQ(parseJson(late.body)["error"]["code"], "pairing_invalid");
    EXPECT_EQ(box.services->devices->devices().size(), 5u);
}

TEST_F(DeviceRoutesTest, ADeviceLeavesOnItsOwnConnection) {
    // Signs in before the removal and stays open, so that the server has a second connection of
    // the same device to close.
    auto other = HttpTestClient::tcp(box.port);
    ASSERT_EQ(other.request("GET", "/v1/devices/self", {}, bearer(box.key)).status, 200);

    auto own = HttpTestClient::tcp(box.port);
    const HttpAnswer left = own.request("DELETE", "/v1/devices/self", {}, bearer(box.key));
    // The connection that asks for the removal still gets its answer, while the device's other one
    // is closed.
    EXPECT_EQ(left.status, 204);
    EXPECT_TRUE(other.serverClosed());

    const HttpAnswer again = HttpTestClient::tcp(box.port).request("GET", "/v1/devices/self", {}, bearer(box.key));
    EXPECT_EQ(again.status, 401);
    // A removed device's key gets its own code, different from the "unauthorized" given when no
    // key is sent, so a client can tell the two apart.
    EXPECT_EQ(parseJson(again.body)["error"]["code"], "device_removed");
}

TEST_F(DeviceRoutesTest, DisconnectKeepsTheKeyAndRemoveRevokesIt) {
    auto connection = HttpTestClient::tcp(box.port);
    ASSERT_EQ(connection.request("GET", "/v1/devices/self", {}, bearer(box.key)).status, 200);
    // Lower case "pad" finds Pad and does not clash with "iPad" or "ipad", since names are
    // compared whole.
    EXPECT_EQ(box.request(Door::Admin, "POST", "/v1/admin/devices/pad/disconnect").status, 204);
    EXPECT_TRUE(connection.serverClosed());
    // Disconnecting closes the open connection but leaves the key valid, so the device can simply
    // come back.
    EXPECT_EQ(box.request(Door::Device, "GET", "/v1/devices/self").status, 200);

    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/admin/devices/Pad").status, 204);
    const HttpAnswer refused = box.request(Door::Device, "GET", "/v1/devices/self");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(parseJson(refused.body)["error"]["code"], "device_removed");
    // Removing is not repeatable like denying or cancelling a pairing: once the device is gone,
    // its name finds nothing.
    EXPECT_EQ(box.request(Door::Admin, "DELETE", "/v1/admin/devices/Pad").status, 404);
}

}  // namespace
}  // namespace tolvan
