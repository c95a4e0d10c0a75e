/*
 * Drives a pairing from its fresh code to a stored device and checks what the approver, the
 * joining device and the device store each end up with. A redeem blocks until someone decides, so
 * the tests run it on a second thread and wait until the pairing shows as Redeemed before they
 * approve, deny or cancel it. Where only match or miss matters, they claim and look once at a
 * deadline already reached, which needs no second thread. Time comes mostly from a fake clock that
 * moves when a test moves it, so expiry, blocks and deadlines can be checked to the millisecond.
 * The service works on the same store as the test, so the store shows what an approval or a failed
 * write left behind.
 */
#include "TolvanDaemon/devices/PairingService.h"

#include <cctype>
#include <future>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/devices/PairingCode.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/http/DeviceConnection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::FakeClock;
using testing::TempDir;
namespace fs = std::filesystem;

// One text answers a mistyped, a used and an expired code alike. The tests compare it word for
// word, so new wording in the service has to be repeated here.
constexpr const char* kNoMatch =
    "no pairing with this code: it was used, it expired or it is mistyped. make a new one on the box";
// Comes with the same code as kNoMatch, "pairing_invalid"; only the message tells a blocked
// address from a wrong code.
constexpr const char* kBlocked = "too many wrong codes from this address: try again in a few minutes";
// A denied and a cancelled pairing both give the device this message. It shares the code
// "pairing_denied" with kNotInTime, which stands for a reached deadline or a stopped redeem.
constexpr const char* kNotAllowed = "the box did not allow this device";
constexpr const char* kNotInTime = "the box did not confirm this device in time";

// Passed to a poll as the state the caller already knows: the poll is held while the pairing is
// still in it and answers once the state differs.
const Pairing::State kWaiting = Pairing::Waiting{};

// Counts how often it is closed, so a test can tell one close from none or from two. The handler
// given to onClose is dropped, so nobody is told of a close through it.
class CountingConnection final : public DeviceConnection {
public:
    void close() override { ++closes; }
    void onClose(std::function<void()>) override {}
    // Atomic so that the count stays correct whichever thread does the closing.
    std::atomic<int> closes = 0;
};

// Both parts are kept because the code alone does not tell every refusal apart.
struct Refusal {
    std::string code;
    std::string message;
};

// The access refusal a call ends with, or none when it returned.
template <class Call>
std::optional<Refusal> refusalOf(Call&& call) {
    // Only DaemonError is caught. Any other exception passes through and fails the test by itself.
    try {
        call();
    } catch (const DaemonError& e) {
        // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and
        // cannot be used in a function that has a result.
        EXPECT_EQ(e.code(), ErrorCode::Access) << e.message();
        return Refusal{e.customCode(), e.message()};
    }
    return std::nullopt;
}

// The ASSERT keeps the lines after it from reading an empty optional. It leaves this helper only;
// the calling test goes on with its next step.
void expectRefusal(const std::optional<Refusal>& got, std::string_view code, std::string_view message) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->code, code);
    EXPECT_EQ(got->message, message);
}

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the step through unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class PairingServiceTest : public ::testing::Test {
protected:
    // The name is fixed, so an approved device is called "Anna's iPad" unless a test builds its
    // own PairRedeem.
    PairRedeem request(std::string code, DeviceKind kind = DeviceKind::Ipad,
                       std::optional<std::string> replaces = std::nullopt) {
        return PairRedeem{std::move(code), "Anna's iPad", kind, std::move(replaces)};
    }

    // A redeem that matches parks until the decision. Looked at with its
    // deadline already reached it settles at once, so a match shows as "did
    // not confirm in time" and a miss as "pairing_invalid", without waiting.
    std::optional<Refusal> redeemWithoutWaiting(const PairRedeem& r, const std::string& peer, Timestamp now) {
        // A match uses the pairing up: it ends as Denied, so the same code cannot match a second
        // time. A miss leaves the pairing waiting. The now passed in stamps the claim, while the
        // deadline is the steady time of this very moment.
        return refusalOf([&] { service->lookGrant(service->claim(r, peer, now), clock.steadyNow(), {}); });
    }

    // Starts a redeem on its own thread and returns once it holds the pairing.
    std::future<PairGranted> startRedeem(const PairRedeem& r, const std::string& pairingID,
                                         const std::string& peer = "10.0.0.7") {
        // Read on the test's thread, so the redeem carries the time of this call however late its
        // own thread starts.
        const Timestamp now = clock.now();
        // The request and the peer are captured by value because callers pass temporaries, which
        // are gone when startRedeem returns while the redeem still runs. A future from std::async
        // waits for its thread when destroyed, so each test has to settle the pairing before it
        // lets the future go.
        auto held = std::async(std::launch::async, [this, r, peer, now] { return service->redeem(r, peer, now); });
        // Without this wait an approve could run before the redeem has claimed the pairing and
        // would be refused, as no device waits yet.
        const auto seen = service->pollPairing(pairingID, kWaiting, 30s);
        EXPECT_TRUE(seen && std::holds_alternative<Pairing::Redeemed>(seen->state));
        return held;
    }

    // Members are built in this order and destroyed in reverse: the store needs the folder, the
    // service needs the store and the clock. So the service goes first and the folder last.
    TempDir dir;
    FakeClock clock;
    std::shared_ptr<DeviceStore> devices = DeviceStore::open(dir.path(), "studio");
    // Held by pointer so a test can put a new service in its place, which starts with no pairings
    // and no counted misses.
    std::unique_ptr<PairingService> service = std::make_unique<PairingService>(devices, clock);
};

TEST_F(PairingServiceTest, NewPairingHasFreshCredentialsAndACleanedHint) {
    // A hint is trimmed, dropped when nothing is left and cut to 60 characters: " Anna " is kept
    // as "Anna", three blanks as no hint, and 80 times x as 60 times x.
    const struct {
        std::optional<std::string> hint;
        std::optional<std::string> kept;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"   ", std::nullopt},
        {" Anna ", "Anna"},
        {std::string(80, 'x'), std::string(60, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint.value_or("(none)"));
        const Pairing p = service->newPairing(c.hint, false, clock.now());
        EXPECT_EQ(p.nameHint, c.kept);
        EXPECT_EQ(p.id.size(), 16u);
        EXPECT_EQ(p.secret.size(), 64u);
        EXPECT_TRUE(PairingCode::isValid(p.code));
        // A pairing lives ten minutes: 600'000 milliseconds from its creation.
        EXPECT_EQ(p.expiresAt.millisSinceEpoch, clock.now().millisSinceEpoch + 600'000);
        EXPECT_EQ(p.state, kWaiting);
        EXPECT_EQ(service->pairing(p.id, clock.now()), p);
    }
    // The clock has not moved since the first case, so none of the four has expired and all are
    // listed.
    const auto all = service->pairings(clock.now());
    EXPECT_EQ(all.size(), 4u);
    EXPECT_NE(all[0].code, all[1].code);
    EXPECT_NE(all[0].secret, all[1].secret);
}

TEST_F(PairingServiceTest, TypedCodesMatchNormalizedAndSecretsOnlyExactly) {
    // Each case derives the presented text from the pairing, since code and secret exist only once
    // it is made. A code ABCDEFGH would be typed as "abcd-efgh " and still match. The "another
    // code" case falls back to ones if the real code happens to be all zeros, so it never presents
    // the real one.
    const struct {
        const char* name;
        std::function<std::string(const Pairing&)> presented;
        bool matches;
    } cases[] = {
        {"code", [](const Pairing& p) { return p.code; }, true},
        {"lower case with separators",
         [](const Pairing& p) { return lower(p.code.substr(0, 4)) + "-" + lower(p.code.substr(4)) + " "; }, true},
        {"display form", [](const Pairing& p) { return p.displayCode(); }, true},
        {"secret", [](const Pairing& p) { return p.secret; }, true},
        {"secret upper case",
         [](const Pairing& p) {
             // A secret is compared as it stands, without the normalizing a typed code gets, so a
             // change of case makes it a miss.
             std::string s = p.secret;
             for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return s;
         },
         false},
        {"seven characters", [](const Pairing& p) { return p.code.substr(0, 7); }, false},
        {"another code", [](const Pairing& p) { return p.code == "00000000" ? "11111111" : "00000000"; }, false},
        {"empty", [](const Pairing&) { return std::string(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case, so the misses of earlier cases cannot add up to a block and
        // their pairings cannot match.
        service = std::make_unique<PairingService>(devices, clock);
        const Pairing p = service->newPairing(std::nullopt, false, clock.now());
        const auto refusal = redeemWithoutWaiting(request(c.presented(p)), "10.0.0.7", clock.now());
        if (c.matches) {
            expectRefusal(refusal, "pairing_denied", kNotInTime);
            EXPECT_EQ(service->pairing(p.id, clock.now())->state, Pairing::State{Pairing::Denied{}});
        } else {
            expectRefusal(refusal, "pairing_invalid", kNoMatch);
            // A miss must not touch the pairing; its owner can still type the code correctly.
            EXPECT_EQ(service->pairing(p.id, clock.now())->state, kWaiting);
        }
    }
}

TEST_F(PairingServiceTest, FiveWrongCodesBlockAnAddressForTenMinutes) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    const Timestamp t0 = clock.now();
    // All five misses are still answered as plain misses. The block first shows at the sixth
    // attempt, which is why that one can carry the right code and be refused.
    for (int i = 0; i < 5; ++i)
        expectRefusal(redeemWithoutWaiting(request("WRONG-000"), "10.0.0.9", t0), "pairing_invalid", kNoMatch);
    // Even the right code is refused from that address; another one gets in.
    expectRefusal(redeemWithoutWaiting(request(p.code), "10.0.0.9", t0), "pairing_invalid", kBlocked);
    // The right code from a blocked address does not use up the pairing.
    EXPECT_EQ(service->pairing(p.id, t0)->state, kWaiting);

    // After the block the address is judged anew and its count starts again.
    const Timestamp later{t0.millisSinceEpoch + 600'000};
    // Exactly ten minutes on, the block is already over. The first pairing expires at this same
    // instant, so a new one is needed, both to redeem and to have misses counted at all.
    clock.set(later);
    const Pairing q = service->newPairing(std::nullopt, false, later);
    // Four misses stay one below the limit. Had the earlier five still counted, the address would
    // be blocked again and the right code below would get kBlocked.
    for (int i = 0; i < 4; ++i)
        expectRefusal(redeemWithoutWaiting(request("WRONG-000"), "10.0.0.9", later), "pairing_invalid", kNoMatch);
    expectRefusal(redeemWithoutWaiting(request(q.code), "10.0.0.9", later), "pairing_denied", kNotInTime);
}

// Four misses, then one while no pairing waits, then four more. If that middle miss counted, it
// would be the fifth and block the address; if the first four were remembered, the second four
// would bring them to eight. The right code gets through only when neither happens.
TEST_F(PairingServiceTest, AMissWhileNothingWaitsIsNotCountedAndForgetsUnblockedCounts) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    for (int i = 0; i < 4; ++i)
        expectRefusal(redeemWithoutWaiting(request("WRONG-000"), "10.0.0.9", clock.now()), "pairing_invalid", kNoMatch);
    // Cancelling the only pairing leaves nothing waiting, which is what makes the next miss a
    // special one.
    service->cancel(p.id, clock.now());
    expectRefusal(redeemWithoutWaiting(request("WRONG-000"), "10.0.0.9", clock.now()), "pairing_invalid", kNoMatch);

    const Pairing q = service->newPairing(std::nullopt, false, clock.now());
    for (int i = 0; i < 4; ++i)
        expectRefusal(redeemWithoutWaiting(request("WRONG-000"), "10.0.0.9", clock.now()), "pairing_invalid", kNoMatch);
    expectRefusal(redeemWithoutWaiting(request(q.code), "10.0.0.9", clock.now()), "pairing_denied", kNotInTime);
}

TEST_F(PairingServiceTest, TheHundredthWrongCodeInAllExpiresEveryWaitingPairing) {
    const Pairing held = service->newPairing(std::nullopt, false, clock.now());
    // This pairing is claimed before the misses begin, to show that the sweep expires waiting
    // pairings but leaves one whose device already awaits a decision.
    auto redeem = startRedeem(request(held.code), held.id);
    // Misses count only while something waits, so this pairing also keeps the count running.
    const Pairing waiting = service->newPairing(std::nullopt, false, clock.now());

    // Each miss comes from a different peer, so no single address gets near its own limit of five.
    // Calling redeem directly does not block here, because a miss is refused at once.
    const auto miss = [&](int i) {
        expectRefusal(
            refusalOf([&] { service->redeem(request("WRONG-000"), "10.1." + std::to_string(i), clock.now()); }),
            "pairing_invalid", kNoMatch);
    };
    // Misses 0 to 98 make 99 and change nothing; miss number 99 is the hundredth.
    for (int i = 0; i < 99; ++i) miss(i);
    EXPECT_EQ(service->pairing(waiting.id, clock.now())->state, kWaiting);
    miss(99);
    EXPECT_EQ(service->pairing(waiting.id, clock.now())->state, Pairing::State{Pairing::Expired{}});
    EXPECT_TRUE(std::holds_alternative<Pairing::Redeemed>(service->pairing(held.id, clock.now())->state));
    // Expired means the code no longer works.
    expectRefusal(redeemWithoutWaiting(request(waiting.code), "10.2.0.1", clock.now()), "pairing_invalid", kNoMatch);

    // The count in all started again.
    const Pairing next = service->newPairing(std::nullopt, false, clock.now());
    // Runs from 100 to 197, which is 98 misses. Even if the expired code tried above were counted
    // too, the total would be 99, so the new pairing must still wait. A count carried on from
    // before would have expired it.
    for (int i = 100; i < 198; ++i) miss(i);
    EXPECT_EQ(service->pairing(next.id, clock.now())->state, kWaiting);

    // Ends the thread still held in redeem; without a decision the test would wait for it. get()
    // rethrows here what redeem threw there.
    service->deny(held.id, clock.now());
    expectRefusal(refusalOf([&] { redeem.get(); }), "pairing_denied", kNotAllowed);
}

TEST_F(PairingServiceTest, ASecondDeviceWithARedeemedCodeFindsNoPairing) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    auto first = startRedeem(request(p.code), p.id);
    // The latecomer gets the same answer as for a wrong code, so it does not learn that the code
    // was right and already claimed.
    expectRefusal(refusalOf([&] { service->redeem(request(p.code), "10.0.0.8", clock.now()); }), "pairing_invalid",
                  kNoMatch);
    service->cancel(p.id, clock.now());
    expectRefusal(refusalOf([&] { first.get(); }), "pairing_denied", kNotAllowed);
}

TEST_F(PairingServiceTest, ApprovalAnswersTheHeldRedeemWithAKeyTheStoreAccepts) {
    const Pairing p = service->newPairing("Anna", false, clock.now());
    // Redeems with the secret instead of the code, proposes a blank name, and comes from an
    // IPv4-mapped address, which the store is expected to keep as given.
    auto redeem = startRedeem(PairRedeem{p.secret, "  ", DeviceKind::Iphone, std::nullopt}, p.id, "::ffff:10.0.0.7");

    const PairedDevice device = service->approve(p.id, clock.now());
    const PairGranted grant = redeem.get();
    EXPECT_EQ(grant.deviceID, device.id);
    EXPECT_EQ(grant.name, "iPhone");  // an empty proposal is named after the kind
    EXPECT_EQ(grant.boxName, "studio");
    // The key carries the id of its device, so the two must agree with what approve returned.
    EXPECT_EQ(DeviceKey::deviceID(grant.key), device.id);
    EXPECT_EQ(device, (PairedDevice{device.id, "iPhone", DeviceKind::Iphone, clock.now(), std::nullopt,
                                    "::ffff:10.0.0.7", false}));
    // Proves the key on the store itself: what the device received is what the store recognizes,
    // under the name it was given.
    EXPECT_EQ(devices->access(grant.key, std::nullopt, clock.now(), clock.steadyNow()),
              (DeviceStore::Access{DeviceStore::AccessDevice{device.id, "iPhone"}}));
    EXPECT_EQ(service->pairing(p.id, clock.now())->state, (Pairing::State{Pairing::Approved{device.id, "iPhone"}}));

    // Approving again is refused each time in the same way, and no refused attempt adds a second
    // device.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto error = [&]() -> std::optional<DaemonError> {
            try {
                service->approve(p.id, clock.now());
            } catch (const DaemonError& e) {
                return e;
            }
            return std::nullopt;
        }();
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, DaemonError::invalid("no device waits for this pairing"));
    }
    EXPECT_EQ(devices->devices().size(), 1u);
}

TEST_F(PairingServiceTest, OnlyARedeemedPairingCanBeApproved) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    // A pairing nobody has redeemed and an id that does not exist get the same answer.
    for (const std::string& id : {p.id, std::string("0123456789abcdef")}) {
        SCOPED_TRACE(id);
        try {
            service->approve(id, clock.now());
            ADD_FAILURE() << "approved";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e, DaemonError::invalid("no device waits for this pairing"));
        }
    }
    EXPECT_TRUE(devices->devices().empty());
}

TEST_F(PairingServiceTest, DenyingOrCancellingEndsTheHeldRedeem) {
    const struct {
        const char* name;
        // Deny and cancel have the same signature, so one loop runs both through a member pointer.
        // The device hears the same refusal either way; only the state kept on the pairing
        // differs, Denied or Expired.
        void (PairingService::*settle)(const std::string&, Timestamp);
        Pairing::State state;
    } cases[] = {
        {"deny", &PairingService::deny, Pairing::Denied{}},
        {"cancel", &PairingService::cancel, Pairing::Expired{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pairing p = service->newPairing(std::nullopt, false, clock.now());
        auto redeem = startRedeem(request(p.code), p.id);
        (service.get()->*c.settle)(p.id, clock.now());
        expectRefusal(refusalOf([&] { redeem.get(); }), "pairing_denied", kNotAllowed);
        EXPECT_EQ(service->pairing(p.id, clock.now())->state, c.state);
        // Settled pairings stay settled.
        service->deny(p.id, clock.now());
        // Both calls are made after either outcome, so neither can turn Denied into Expired or the
        // other way round.
        service->cancel(p.id, clock.now());
        EXPECT_EQ(service->pairing(p.id, clock.now())->state, c.state);
    }
    EXPECT_TRUE(devices->devices().empty());
}

TEST_F(PairingServiceTest, AStoppedRedeemCountsAsNoDecision) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    std::stop_source stop;
    const Timestamp now = clock.now();
    // The lambda captures by reference, which works because the future is declared last: it is
    // destroyed first and waits for its thread while everything the thread uses still exists.
    auto redeem = std::async(std::launch::async,
                             [&] { return service->redeem(request(p.code), "10.0.0.7", now, stop.get_token()); });
    // The stop has to reach a redeem that already holds the pairing; otherwise the test would not
    // show what becomes of a claimed one.
    ASSERT_TRUE(std::holds_alternative<Pairing::Redeemed>(service->pollPairing(p.id, kWaiting, 30s)->state));
    stop.request_stop();
    // A stop looks to the device like a deadline that passed, and the pairing ends as Denied
    // rather than going back to waiting.
    expectRefusal(refusalOf([&] { redeem.get(); }), "pairing_denied", kNotInTime);
    EXPECT_EQ(service->pairing(p.id, clock.now())->state, Pairing::State{Pairing::Denied{}});
}

TEST_F(PairingServiceTest, ReplacesRevokesOnlyAPairedDeviceOfTheSameKind) {
    // The device pairing again as itself keeps its kind; anything else named
    // in `replaces` stays paired.
    const struct {
        const char* name;
        DeviceKind newKind;
        bool namesUnknown;
        bool revoked;
    } cases[] = {
        {"same kind", DeviceKind::Ipad, false, true},
        {"other kind", DeviceKind::Linux, false, false},
        {"unknown id", DeviceKind::Ipad, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the device counts at the end are not mixed with those of
        // earlier cases.
        TempDir folder;
        devices = DeviceStore::open(folder.path(), "studio");
        service = std::make_unique<PairingService>(devices, clock);

        const Pairing first = service->newPairing(std::nullopt, false, clock.now());
        auto firstRedeem = startRedeem(request(first.code, DeviceKind::Ipad), first.id);
        const PairedDevice old = service->approve(first.id, clock.now());
        const PairGranted oldGrant = firstRedeem.get();
        auto connection = std::make_shared<CountingConnection>();
        // An open connection of the old device, to see that revoking it also closes what it still
        // has open.
        devices->trackConnection(connection, old.id);

        // An id no device here has; naming it must neither fail the pairing nor revoke anything.
        const std::string replaces = c.namesUnknown ? "00000000000000ff" : old.id;
        const Pairing second = service->newPairing(std::nullopt, false, clock.now());
        auto secondRedeem = startRedeem(request(second.code, c.newKind, replaces), second.id);
        const PairedDevice fresh = service->approve(second.id, clock.now());
        EXPECT_NE(fresh.id, old.id);
        EXPECT_EQ(secondRedeem.get().deviceID, fresh.id);

        const auto access = devices->access(oldGrant.key, std::nullopt, clock.now(), clock.steadyNow());
        // The old key is the real test of a revocation: it must answer as removed, not merely be
        // missing from the list. Key, list, connection and device count have to agree, with one
        // device left after a revocation and two otherwise.
        EXPECT_EQ(std::holds_alternative<DeviceStore::AccessRemoved>(access), c.revoked);
        EXPECT_EQ(devices->device(old.id).has_value(), !c.revoked);
        EXPECT_EQ(connection->closes.load(), c.revoked ? 1 : 0);
        EXPECT_EQ(devices->devices().size(), c.revoked ? 1u : 2u);
        // The store writes a device's last sight on its own thread; let go
        // here, it finishes that write before its folder is removed, instead
        // of writing into the folder as it goes and leaving it behind.
        service.reset();
        devices.reset();
    }
}

// The error a call ends with, as the routes answer it.
template <class Call>
DaemonError errorOf(Call&& call) {
    // Unlike refusalOf this takes any exception and turns it into a DaemonError, so a failure of
    // any type can be compared.
    try {
        call();
    } catch (...) {
        return DaemonError::wrapping(std::current_exception());
    }
    ADD_FAILURE() << "no error";
    // Reached only after the failure above was recorded; it just gives the caller a value to
    // compare.
    return DaemonError::internal("no error");
}

// The held redeem hears at once why the approval failed, instead of waiting
// out its 60 seconds (the fake clock never gets there); no device is left.
TEST_F(PairingServiceTest, AFailedWriteEndsTheHeldRedeemAtOnceAndLeavesNoDeviceBehind) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    auto redeem = startRedeem(request(p.code), p.id);
    // A non-empty folder where the file should be makes the replacing rename fail.
    fs::create_directories(dir / "devices.json" / "blocker");
    // Approve throws to the approver, but the waiting device must hear of the failure as well,
    // with a message of its own.
    EXPECT_EQ(errorOf([&] { service->approve(p.id, clock.now()); }).code(), ErrorCode::Internal);
    EXPECT_EQ(errorOf([&] { redeem.get(); }), DaemonError::internal("the box could not store this device"));
    EXPECT_EQ(service->pairing(p.id, clock.now())->state, (Pairing::State{Pairing::Denied{}}));
    EXPECT_TRUE(devices->devices().empty());
    // The failed approval has settled the pairing as Denied, so a second try finds no device
    // waiting; pairing again needs a new code.
    EXPECT_EQ(errorOf([&] { service->approve(p.id, clock.now()); }),
              DaemonError::invalid("no device waits for this pairing"));
}

TEST(PairingServiceOnAFullDisk, TheApproverAndTheWaitingDeviceBothHearTheDiskIsFull) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    FakeClock clock;
    const auto devices = DeviceStore::open(disk.path(), "studio");
    PairingService service(devices, clock);
    // With autoApprove the redeem stores the device without a separate approve, so the error can
    // surface only there. Otherwise both sides must hear the same one.
    for (const bool autoApprove : {false, true}) {
        SCOPED_TRACE(autoApprove ? "approved by the box itself" : "approved by its owner");
        // Space is freed before the pairing is made and taken away before the redeem, so that
        // storing the device is the step that fails in both rounds.
        disk.free();
        const Pairing p = service.newPairing(std::nullopt, autoApprove, clock.now());
        disk.fill();
        auto redeem = std::async(std::launch::async, [&] {
            return service.redeem(PairRedeem{p.code, "Anna's iPad", DeviceKind::Ipad, std::nullopt}, "10.0.0.7",
                                  clock.now());
        });
        if (!autoApprove) {
            const auto seen = service.pollPairing(p.id, kWaiting, 30s);
            ASSERT_TRUE(seen && std::holds_alternative<Pairing::Redeemed>(seen->state));
            EXPECT_EQ(errorOf([&] { service.approve(p.id, clock.now()); }), DaemonError::diskFull());
        }
        EXPECT_EQ(errorOf([&] { redeem.get(); }), DaemonError::diskFull());
        EXPECT_TRUE(devices->devices().empty());
        // A failed write must not leave a half-written file behind either.
        EXPECT_EQ(disk.namesIn(disk.path()), std::set<std::string>{});
    }
}

TEST_F(PairingServiceTest, LongPollAnswersOnChangeDeadlineOrExpiry) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());

    // Three polls that must answer at once: the caller knows no state yet, knows one that differs
    // from the present one, or asks for a pairing that does not exist.
    EXPECT_EQ(service->pollPairing(p.id, std::nullopt, 30s), p);
    EXPECT_EQ(service->pollPairing(p.id, Pairing::State{Pairing::Denied{}}, 30s), p);
    EXPECT_EQ(service->pollPairing("0123456789abcdef", kWaiting, 30s), std::nullopt);

    // A wait is capped at 30 seconds: 60 asked, 30 passed, the answer is due.
    const auto deadline = service->pollDeadline(60s);
    // The fake clock counts in milliseconds: at 29'999 a look gives no answer, one more reaches
    // the 30'000 of the cap.
    clock.advance(29'999);
    EXPECT_FALSE(service->lookPairing(p.id, kWaiting, deadline, {}).answer);
    clock.advance(1);
    EXPECT_EQ(service->lookPairing(p.id, kWaiting, deadline, {}).answer, p);

    // Reaching expiresAt while parked gives expired.
    clock.set(p.expiresAt);
    // The instant expiresAt itself already counts as expired.
    EXPECT_EQ(service->pollPairing(p.id, kWaiting, 30s)->state, Pairing::State{Pairing::Expired{}});
}

// Stepping the wall clock a day either way while the service counts down
// neither ends a wait, an expiry or a block at once nor stretches it past
// its length: they count on the clock's steady side.
TEST_F(PairingServiceTest, AWallClockStepNeitherEndsNorStretchesAnyCountdown) {
    for (const std::int64_t step : {-testing::kDayMillis, testing::kDayMillis}) {
        SCOPED_TRACE(step);
        service = std::make_unique<PairingService>(devices, clock);
        // Four pairings with one part each: one is polled, one claimed, one cancelled to watch how
        // long it is kept, and one is left waiting so a blocked address has a right code to try.
        const Pairing polled = service->newPairing(std::nullopt, false, clock.now());
        const Pairing redeemed = service->newPairing(std::nullopt, false, clock.now());
        const Pairing cancelled = service->newPairing(std::nullopt, false, clock.now());
        const Pairing other = service->newPairing(std::nullopt, false, clock.now());
        service->cancel(cancelled.id, clock.now());
        for (int i = 0; i < 5; ++i) redeemWithoutWaiting(request("WRONG-000"), "10.0.0.9", clock.now());

        // Both deadlines are taken before the wall clock steps, so a countdown that used wall time
        // would now be off by a day.
        const auto pollDeadline = service->pollDeadline(10s);
        const std::string claimed = service->claim(request(redeemed.code), "10.0.0.7", clock.now());
        const auto redeemDeadline = service->redeemDeadline();
        clock.stepWall(step);

        const auto poll = service->lookPairing(polled.id, kWaiting, pollDeadline, {});
        ASSERT_FALSE(poll.answer);
        // The time to sleep until is on the real steady clock. It may not lie further ahead than
        // the wait itself, or a step back would hold the caller a day longer.
        EXPECT_LE(poll.until, std::chrono::steady_clock::now() + 10s);
        const auto grant = service->lookGrant(claimed, redeemDeadline, {});
        ASSERT_FALSE(grant.answer);
        EXPECT_LE(grant.until, std::chrono::steady_clock::now() + 60s);
        EXPECT_EQ(service->pairing(polled.id, clock.now())->state, kWaiting);
        EXPECT_TRUE(service->pairing(cancelled.id, clock.now()));
        expectRefusal(redeemWithoutWaiting(request(other.code), "10.0.0.9", clock.now()), "pairing_invalid", kBlocked);

        // From here the steps add up: 10'000 ends the poll, 60'000 the redeem, 120'001 is just
        // past the two minutes a settled pairing is kept, and 600'001 is past the ten minutes of
        // expiry and block.
        clock.advance(10'000);
        EXPECT_EQ(service->lookPairing(polled.id, kWaiting, pollDeadline, {}).answer, polled);
        clock.advance(50'000);
        expectRefusal(refusalOf([&] { service->lookGrant(claimed, redeemDeadline, {}); }), "pairing_denied",
                      kNotInTime);
        clock.advance(60'001);
        EXPECT_FALSE(service->pairing(cancelled.id, clock.now()));
        clock.advance(480'000);
        EXPECT_EQ(service->pairing(polled.id, clock.now())->state, Pairing::State{Pairing::Expired{}});
        // The block ran out with its ten minutes.
        const Pairing fresh = service->newPairing(std::nullopt, false, clock.now());
        expectRefusal(redeemWithoutWaiting(request(fresh.code), "10.0.0.9", clock.now()), "pairing_denied", kNotInTime);
    }
}

// The same on the real clocks: a poll held on its condition variable ends
// after its own wait although the wall clock stepped a day meanwhile.
TEST(PairingServiceOnRealClocks, AHeldPollKeepsItsLengthWhenTheWallClockSteps) {
    TempDir dir;
    const auto devices = DeviceStore::open(dir.path(), "studio");
    for (const std::int64_t step : {-testing::kDayMillis, testing::kDayMillis}) {
        SCOPED_TRACE(step);
        testing::SteppedWallClock clock;
        PairingService service(devices, clock);
        const Pairing p = service.newPairing(std::nullopt, false, clock.now());
        std::stop_source stop;
        // Taken before the deadline is set, so the lower bound of 200 ms at the end holds however
        // the threads are scheduled.
        const auto started = std::chrono::steady_clock::now();
        const auto deadline = service.pollDeadline(200ms);
        clock.stepWall(step);
        auto poll = std::async(std::launch::async, [&] {
            return waitForLook([&] { return service.lookPairing(p.id, kWaiting, deadline, stop.get_token()); },
                               stop.get_token());
        });
        // The 10 seconds only bound a failing run. Stop and shutdown then release a poll that is
        // still held, so the get() below cannot hang the test.
        const bool ended = poll.wait_for(10s) == std::future_status::ready;
        stop.request_stop();
        service.shutdown();
        EXPECT_TRUE(ended);
        EXPECT_EQ(poll.get(), p);
        EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    }
}

TEST_F(PairingServiceTest, SettledPairingsAreKeptForTwoMinutes) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    service->cancel(p.id, clock.now());
    // At exactly two minutes the pairing is still there; one millisecond later it is gone from
    // both the lookup and the list.
    clock.advance(120'000);
    EXPECT_TRUE(service->pairing(p.id, clock.now()));
    clock.advance(1);
    EXPECT_FALSE(service->pairing(p.id, clock.now()));
    EXPECT_TRUE(service->pairings(clock.now()).empty());
}

TEST_F(PairingServiceTest, ShutdownEndsAParkedPollAtOnce) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    // Nothing waits for the poll to be parked, so shutdown may come before it or after it. The
    // answer has to be the unchanged pairing in both orders.
    auto poll = std::async(std::launch::async, [&] { return service->pollPairing(p.id, kWaiting, 30s); });
    service->shutdown();
    EXPECT_EQ(poll.get(), p);
}

TEST_F(PairingServiceTest, ARestartForgetsOpenPairings) {
    const Pairing p = service->newPairing(std::nullopt, false, clock.now());
    // The new service gets the same store, so this shows that open pairings live in the service
    // alone and an old code is then just a wrong one.
    service = std::make_unique<PairingService>(devices, clock);
    expectRefusal(redeemWithoutWaiting(request(p.code), "10.0.0.7", clock.now()), "pairing_invalid", kNoMatch);
}

TEST(PairingServiceDeviceName, FallsBackToTheKindsLabel) {
    EXPECT_EQ(PairingService::deviceName(" Anna's iPad\n", DeviceKind::Ipad), "Anna's iPad");
    EXPECT_EQ(PairingService::deviceName("", DeviceKind::Iphone), "iPhone");
    // A zero-width space counts as blank like the tab does, so the name would look empty and the
    // label is used.
    EXPECT_EQ(PairingService::deviceName("\t\u200b", DeviceKind::Other), "Device");
}

}  // namespace
}  // namespace tolvan
