/*
 * Tests the device commands of DeviceCLI (health check, pair, list, rename, disconnect, remove)
 * and its text helpers without a real box. A scripted admin client hands out prepared answers and
 * logs each call, while the fixture supplies canned prompt answers and collects printed lines,
 * prompts and time. A test sets the script, builds a CLI through the fixture, runs a command, then
 * compares the output or the failure with exact text, and often the call log too. The commands ask
 * the box for its health first, so "health" leads the expected call lists. Client and fixture
 * state last through a whole test, so loops over cases reset what they check.
 */
#include "TolvanDaemon/cli/DeviceCLI.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <deque>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/client/VersionMismatch.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/text/QRMatrix.h"
#include "TolvanDaemon/cli/DeviceAdminClient.h"
#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

using testing::FakeClock;

// Milliseconds, to subtract from millisSinceEpoch. The 64-bit type matters: 40 * kDay is
// 3,456,000,000, more than a 32-bit int holds.
constexpr std::int64_t kDay = 86'400'000;

// Answers from a script and records every call with its arguments.
class ScriptedAdminClient final : public DeviceAdminClient {
public:
    Health health() override {
        calls.push_back("health");
        // The call is logged before the throw, so failed calls show up in the log as well.
        // Throwing *healthError throws a copy, which leaves the stored error in place for the next
        // call and for comparing in the test.
        if (healthError) throw *healthError;
        return healthAnswer;
    }
    PairingOffer createPairing(const NewPairing& request) override {
        calls.push_back("createPairing " + request.nameHint.value_or("(none)"));
        return offer;
    }
    Pairing pairingStatus(const std::string& id, const std::string& seen, std::chrono::milliseconds wait) override {
        calls.push_back("pairingStatus " + id + " " + seen + " " + std::to_string(wait.count()));
        // Id, code and secret come from the offer; only the state is taken from the script, one
        // entry per poll.
        Pairing p = offer.pairing;
        // A poll beyond the script throws, because front() on an empty deque is undefined
        // behaviour. A test therefore has to queue one state for each poll it expects.
        if (statuses.empty()) throw APIError("unreachable", "script ran out");
        p.state = statuses.front();
        statuses.pop_front();
        return p;
    }
    PairedDevice approvePairing(const std::string& id) override {
        calls.push_back("approvePairing " + id);
        if (approveError) throw *approveError;
        return approved;
    }
    void denyPairing(const std::string& id) override {
        calls.push_back("denyPairing " + id);
        if (denyError) throw *denyError;
    }
    void cancelPairing(const std::string& id) override {
        calls.push_back("cancelPairing " + id);
        // Fails on every call, so a test that reaches it also shows that a failed cancel does not
        // replace the message the user gets.
        throw APIError("unreachable", "the box is gone");
    }
    DeviceList adminDevices() override {
        calls.push_back("adminDevices");
        if (deviceError) throw *deviceError;
        return list;
    }
    PairedDevice renameDevice(const std::string& device, const std::string& name) override {
        calls.push_back("renameDevice " + device + " " + name);
        if (deviceError) throw *deviceError;
        return renamed;
    }
    void disconnectDevice(const std::string& device) override {
        calls.push_back("disconnectDevice " + device);
        if (deviceError) throw *deviceError;
    }
    void removeDevice(const std::string& device) override {
        calls.push_back("removeDevice " + device);
        if (deviceError) throw *deviceError;
    }

    std::vector<std::string> calls;
    // Version, box name, level and lowest level still spoken. These defaults pass the health
    // check, so tests of other commands get past it without any setup.
    Health healthAnswer{"1.4.0", "studio", 4, 4};
    std::optional<APIError> healthError;
    PairingOffer offer;
    // Consumed from the front by pairingStatus. Entries a command does not poll stay queued, which
    // is why tests assign a new list instead of appending.
    std::deque<Pairing::State> statuses;
    PairedDevice approved;
    std::optional<APIError> approveError;
    std::optional<APIError> denyError;
    DeviceList list;
    PairedDevice renamed;
    // Shared by adminDevices, renameDevice, disconnectDevice and removeDevice; setting it makes
    // all four refuse.
    std::optional<APIError> deviceError;
};

const std::string kPin(64, 'a');

// Holds what a DeviceCLI under test talks to. The callbacks passed to the CLI capture this
// fixture, so a DeviceCLI must not outlive it.
class DeviceCLITest : public ::testing::Test {
protected:
    void SetUp() override {
        Pairing pairing;
        pairing.id = "0123456789abcdef";
        // The short code a person types, printed in two groups as ABCD-2345. The setup link below
        // carries the 64-character secret in its code field instead, so a mix-up of the two would
        // show in the output.
        pairing.code = "ABCD2345";
        pairing.secret = std::string(64, '7');
        client.offer.pairing = pairing;
        client.offer.boxName = "studio";
        client.offer.links = {BoxSetup{
            .url = "https://192.168.1.10:7443/",
            .pin = kPin,
            .code = pairing.secret,
            .alternates = {"https://100.64.0.2:7443/", "https://[fd00::2]:7443/", "https://studio.local:7443/"},
            .boxName = "studio"}};
        // The device that approvePairing returns. Its address differs from those in the redeemed
        // states, so it cannot be mistaken for the one announced before approval.
        client.approved = PairedDevice{"a1b2c3d4e5f60718", "Anna's iPad", DeviceKind::Ipad, clock.now(), std::nullopt,
                                       "10.0.0.7",         false};
    }

    DeviceCLI cli(std::deque<std::optional<std::string>> answers = {}) {
        // The answers live in the fixture, not in the returned object: another call to cli() also
        // replaces the answers that an earlier DeviceCLI would read.
        answers_ = std::move(answers);
        return DeviceCLI(
            client, [this](const std::string& line) { said.push_back(line); },
            [this](const std::string& prompt) -> std::optional<std::string> {
                asked.push_back(prompt);
                // No answers left means end of input, which a pairing treats as a refusal. A test
                // that expects no prompt can thus pass no answers and check that asked is empty.
                if (answers_.empty()) return std::nullopt;
                auto answer = answers_.front();
                answers_.pop_front();
                return answer;
            },
            clock);
    }

    // The message of the DeviceCLI::Failure a call ends with.
    template <class Call>
    std::string failureOf(Call&& call) {
        // Only DeviceCLI::Failure is caught; an exception of an unrelated type, such as an
        // APIError passed on from the box, leaves this helper and fails the test. A call that ends
        // normally is recorded as a failure too, so callers that ignore the returned text still
        // check that the command failed.
        try {
            call();
        } catch (const DeviceCLI::Failure& f) {
            return f.message();
        }
        ADD_FAILURE() << "no failure";
        return {};
    }

    // The lines said after "single use, ..." (the part that follows the wait).
    std::vector<std::string> afterBanner() const {
        // The banner has to match exactly. If it was not printed the result is empty, so comparing
        // with a non-empty list fails rather than passing by accident.
        const auto it = std::find(said.begin(), said.end(),
                                  "single use, valid for 10 minutes. waiting for a device\u2026 (ctrl-c stops)");
        return it == said.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, said.end());
    }

    FakeClock clock;
    ScriptedAdminClient client;
    std::vector<std::string> said;
    std::vector<std::string> asked;
    std::deque<std::optional<std::string>> answers_;
};

TEST_F(DeviceCLITest, HealthCheckRefusesUnreadableAndMismatchedBoxes) {
    // Builds the expected text with VersionMismatch itself, so these cases fix which side is too
    // old and which version and level are reported, not the wording. The 4 is the level this
    // program speaks.
    const auto mismatch = [](VersionMismatch::Side side, std::string version, std::int64_t level) {
        return VersionMismatch{side, std::move(version), level, TolvanProtocol::appVersion(), 4}.message("tolvand");
    };
    // A box passes if its level is at least 4 and its minimum is at most 4: level 6 with minimum 4
    // passes, level 3 blames the box, minimum 5 blames this program. A missing level counts as 1
    // and a missing minimum equals the level, so level 5 alone is refused. Without a version the
    // check is skipped, even at level 1.
    const struct {
        const char* name;
        Health health;
        std::optional<std::string> failure;
    } cases[] = {
        {"no version passes", Health{std::nullopt, "studio", 1, std::nullopt}, std::nullopt},
        {"same level", Health{"1.4.0", "studio", 4, 4}, std::nullopt},
        {"newer box that still speaks 4", Health{"2.0.0", "studio", 6, 4}, std::nullopt},
        {"box too old", Health{"1.0.0", "studio", 3, 3}, mismatch(VersionMismatch::Side::Box, "1.0.0", 3)},
        {"box without level", Health{"0.9.0", "studio", std::nullopt, std::nullopt},
         mismatch(VersionMismatch::Side::Box, "0.9.0", 1)},
        {"this program too old", Health{"3.0.0", "studio", 6, 5}, mismatch(VersionMismatch::Side::App, "3.0.0", 6)},
        {"minimum defaults to the level", Health{"3.0.0", "studio", 5, std::nullopt},
         mismatch(VersionMismatch::Side::App, "3.0.0", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.healthAnswer = c.health;
        auto device = cli();
        if (c.failure) EXPECT_EQ(failureOf([&] { device.checkHealth(); }), *c.failure);
        else EXPECT_NO_THROW(device.checkHealth());
    }

    // An unreadable answer becomes a hint to update, since the raw parse error would not tell the
    // user what to do. The unreachable error further down has to arrive as the same APIError. The
    // CLI is built once and must see the error changed after that.
    client.healthError = APIError("bad_response", "could not read the response: x");
    auto device = cli();
    EXPECT_EQ(failureOf([&] { device.list(clock.now()); }),
              "the box answered something this tolvand cannot read: update tolvanbox on the box or this tolvand");
    client.healthError = APIError("unreachable", "no box answers at the socket");
    try {
        device.list(clock.now());
        ADD_FAILURE() << "no failure";
    } catch (const APIError& e) {
        EXPECT_EQ(e, *client.healthError);
    }
    // Seven cases plus the two list calls give nine entries. No "adminDevices" among them proves
    // that list stops once the health check has failed.
    EXPECT_EQ(client.calls, (std::vector<std::string>(std::size(cases) + 2, "health")));
}

TEST_F(DeviceCLITest, PairPrintsTheSetupWithoutQR) {
    // Two states mean two polls: the first reports nothing new, the second brings the device. The
    // address is an IPv4 one in mapped IPv6 form and is to be printed as plain 192.168.1.5.
    client.statuses = {Pairing::Waiting{}, Pairing::Redeemed{"Anna's iPad", DeviceKind::Ipad, "::ffff:192.168.1.5"}};
    std::string kept;
    auto device = cli({" Yes\t"});
    // The callback receives the id of the pairing, not that of the device paired in the end. The
    // answer " Yes\t" also exercises trimming and case folding.
    const PairedDevice paired = device.pair({.nameHint = "Anna", .yes = false, .qr = false, .color = false},
                                            [&](const std::string& id) { kept = id; });
    EXPECT_EQ(paired, client.approved);
    EXPECT_EQ(kept, "0123456789abcdef");
    const std::string link = client.offer.links[0].link();
    EXPECT_EQ(said, (std::vector<std::string>{
                        "pair a device with studio",
                        "",
                        "on the iPad / iPhone: tolvanbox \u2192 Scan QR Code, or type the address and the code:",
                        "  address      https://192.168.1.10:7443/",
                        "  address      https://100.64.0.2:7443/",
                        "  address      https://[fd00::2]:7443/",
                        "  address      https://studio.local:7443/",
                        "  code         ABCD-2345",
                        "  certificate  " + ServerPin::display(kPin),
                        "",
                        "or paste the setup: " + link,
                        "",
                        "single use, valid for 10 minutes. waiting for a device\u2026 (ctrl-c stops)",
                        "",
                        "new device: \"Anna's iPad\" (iPad) from 192.168.1.5, local network",
                        "paired \"Anna's iPad\" (id a1b2c3d4e5f60718). remove it with: tolvand devices remove "
                        "a1b2c3d4e5f60718",
                    }));
    EXPECT_EQ(asked, (std::vector<std::string>{"allow it to use this box ? [y/N] "}));
    // Both polls send "waiting" as the last state seen, because the first answer left it
    // unchanged, and each lets the box hold the request for up to 25,000 ms. Approval comes only
    // after the question has been answered.
    EXPECT_EQ(client.calls, (std::vector<std::string>{
                                "health", "createPairing Anna", "pairingStatus 0123456789abcdef waiting 25000",
                                "pairingStatus 0123456789abcdef waiting 25000", "approvePairing 0123456789abcdef"}));
}

TEST_F(DeviceCLITest, QRLinesAreIndentedAndColouredOnlyWhenAsked) {
    for (const bool color : {false, true}) {
        SCOPED_TRACE(color);
        said.clear();
        // Without pin and alternates the setup has one address and no certificate, which the
        // counts at the end of the loop rely on.
        client.offer.links[0].pin.reset();
        client.offer.links[0].alternates.clear();
        // Expired ends the pairing at the first poll, after the setup has been printed, so the
        // test needs neither a device nor an answer.
        client.statuses = {Pairing::Expired{}};
        auto device = cli();
        failureOf([&] { device.pair({.qr = true, .color = color}, {}); });

        // The expected symbol is built from the same link at the same correction level as the
        // CLI's; another level would give a different pattern and every line would differ.
        const auto symbol = QRMatrix::fromText(client.offer.links[0].link(), QRMatrix::Correction::Low);
        ASSERT_TRUE(symbol);
        const auto qr = symbol->terminalLines(2, color);
        ASSERT_GE(said.size(), qr.size() + 3);
        EXPECT_EQ(said[1], "");
        for (std::size_t i = 0; i < qr.size(); ++i) {
            const std::string& line = said[2 + i];
            EXPECT_EQ(line, "  " + qr[i]);
            // Without colour no escape byte may appear at all. With colour each line sets its
            // colours after the two-space indent and resets them at its end, so they neither tint
            // the margin nor run on into later output.
            EXPECT_EQ(line.find('\x1b') != std::string::npos, color);
            if (color) {
                EXPECT_TRUE(line.starts_with("  \x1b[30;107m"));
                EXPECT_TRUE(line.ends_with("\x1b[0m"));
            }
        }
        EXPECT_EQ(said[2 + qr.size()], "");
        EXPECT_TRUE(said[3 + qr.size()].starts_with("on the iPad / iPhone:"));
        // No pin, no certificate line; one address.
        EXPECT_EQ(
            std::count_if(said.begin(), said.end(), [](const std::string& l) { return l.starts_with("  address"); }),
            1);
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [](const std::string& l) { return l.starts_with("  certificate"); }),
                  0);
    }
}

TEST_F(DeviceCLITest, ALinkTooLongForAQRCodeSkipsIt) {
    // The alternates alone come to 200 * 49 = 9,800 characters, while the largest QR symbol holds
    // 2,953 bytes at low correction. The pairing has to go on without a symbol: the instructions
    // follow the first blank line directly, with no second blank line.
    client.offer.links[0].alternates.assign(200, "https://a-rather-long-host-name.example.com:7443/");
    client.statuses = {Pairing::Expired{}};
    auto device = cli();
    failureOf([&] { device.pair({.qr = true}, {}); });
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[1], "");
    EXPECT_TRUE(said[2].starts_with("on the iPad / iPhone:"));
}

TEST_F(DeviceCLITest, TheAnswerDecides) {
    // Only "y" and "yes" allow, in either case and with blanks around them. Anything else refuses,
    // including an empty line, blanks inside the word and the end of input, so a closed terminal
    // never lets a device in.
    const struct {
        std::optional<std::string> answer;
        bool allows;
    } cases[] = {
        {"y", true},  {"yes", true}, {" YES\t", true}, {"Y", true},      {"", false},
        {"n", false}, {"no", false}, {"yess", false},  {"y e s", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(end of input)"));
        said.clear();
        client.calls.clear();
        client.statuses = {Pairing::Redeemed{"Bo", DeviceKind::Iphone, "10.0.0.8"}};
        auto device = cli({c.answer});
        if (c.allows) {
            EXPECT_EQ(device.pair({.qr = false}, {}), client.approved);
            // Checking the last call shows that the decision reached the box: a refusal has to
            // send denyPairing, not just stop locally.
            EXPECT_EQ(client.calls.back(), "approvePairing 0123456789abcdef");
        } else {
            EXPECT_EQ(failureOf([&] { device.pair({.qr = false}, {}); }),
                      "not allowed: \"Bo\" was refused, the code is used up");
            EXPECT_EQ(client.calls.back(), "denyPairing 0123456789abcdef");
        }
    }

    // A failed denial changes nothing of the message.
    client.denyError = APIError("unreachable", "gone");
    client.statuses = {Pairing::Redeemed{"Bo", DeviceKind::Iphone, "10.0.0.8"}};
    auto device = cli({"no"});
    EXPECT_EQ(failureOf([&] { device.pair({.qr = false}, {}); }),
              "not allowed: \"Bo\" was refused, the code is used up");
}

TEST_F(DeviceCLITest, YesAllowsWithoutAskingAndALateApprovalFails) {
    // The address lies in Tailscale's IPv6 range, so the announcement names that network instead
    // of the local one.
    client.statuses = {Pairing::Redeemed{"Bo", DeviceKind::Iphone, "fd7a:115c:a1e0::5"}};
    // The box answers "invalid" when the device has given up waiting; for an approval this is
    // turned into the "too late" advice. The "allowed (--yes)" line is still printed, since it
    // comes before the request.
    client.approveError = APIError("invalid", "no device waits for this pairing");
    auto device = cli();
    EXPECT_EQ(failureOf([&] { device.pair({.yes = true, .qr = false}, {}); }),
              "too late: the device stopped waiting (a minute), pair again");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(afterBanner(),
              (std::vector<std::string>{"", "new device: \"Bo\" (iPhone) from fd7a:115c:a1e0::5, tailscale",
                                        "allowed (--yes)"}));
}

TEST_F(DeviceCLITest, AddressesAreShownWithoutTheMappedPrefixOfIPv4Only) {
    const struct {
        const char* received;
        const char* shown;
    } cases[] = {
        {"::ffff:192.168.1.5", "192.168.1.5"},
        {"::FFFF:10.0.0.1", "10.0.0.1"},
        {"::ffff:999.1.1.1", "::ffff:999.1.1.1"},
        {"::ffff:", "::ffff:"},
        {"::ffff:c0a8:105", "::ffff:c0a8:105"},
        {"10.0.0.1", "10.0.0.1"},
        {"fe80::1", "fe80::1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(DeviceCLI::shownAddress(c.received), c.shown);
    }
}

TEST_F(DeviceCLITest, EndStatesOfThePairing) {
    const struct {
        const char* name;
        Pairing::State state;
        std::string failure;
    } cases[] = {
        {"denied", Pairing::Denied{}, "refused"},
        {"expired", Pairing::Expired{}, "the code expired, nobody used it: run tolvand pair again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Waiting comes first so that the end state arrives through a later poll, as it would
        // while a user watches.
        client.statuses = {Pairing::Waiting{}, c.state};
        auto device = cli();
        EXPECT_EQ(failureOf([&] { device.pair({.qr = false}, {}); }), c.failure);
    }

    // The box reveals that it has no address only in the offer, when the pairing already exists.
    // It therefore has to be cancelled, and the log shows no poll after that. The cancel throws
    // here, yet the message about the missing port must still come out.
    client.offer.links.clear();
    client.calls.clear();
    auto device = cli();
    EXPECT_EQ(failureOf([&] { device.pair({.qr = false}, {}); }),
              "this box has no tcp port (it runs with --no-tcp): no device can reach it to pair");
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"health", "createPairing (none)", "cancelPairing 0123456789abcdef"}));
}

TEST_F(DeviceCLITest, APairingApprovedElsewhereIsLookedUp) {
    // The offer itself already says Approved and no states are queued, so the result cannot come
    // from a poll. The state carries only id and name; the full record is looked up in the device
    // list.
    client.offer.pairing.state = Pairing::Approved{"a1b2c3d4e5f60718", "Anna's iPad"};
    client.list.devices = {client.approved};
    auto device = cli();
    EXPECT_EQ(device.pair({.qr = false}, {}), client.approved);
    EXPECT_EQ(afterBanner(), (std::vector<std::string>{"paired \"Anna's iPad\" (id a1b2c3d4e5f60718)"}));

    // If the device is gone from the list, the pairing still succeeds with a record made of what
    // is known: id and name from the state, kind Other, the current time, no last contact and no
    // address. The comparison needs the fake clock to stand still between call and check.
    client.list.devices.clear();
    const PairedDevice guessed = device.pair({.qr = false}, {});
    EXPECT_EQ(guessed, (PairedDevice{"a1b2c3d4e5f60718", "Anna's iPad", DeviceKind::Other, clock.now(), std::nullopt,
                                     std::nullopt, false}));
}

TEST(DeviceCLIFailure, IsWrittenAsOneTolvandLine) {
    // The leading newline puts the message on a line of its own even when a prompt has left the
    // cursor in mid-line.
    EXPECT_EQ(DeviceCLI::failureText("refused"), "\ntolvand: refused\n");
}

TEST(DeviceCLITable, AgoRoundsDown) {
    const Timestamp now{1'700'000'000'000};
    // Each limit is tried on both sides: 3599 s is 59 whole minutes and 3600 s is 1 h, 86399 s is
    // 23 whole hours and 86400 s is 1 d. A time in the future, as clocks that disagree can
    // produce, reads "just now" instead of a negative age.
    const struct {
        std::int64_t secondsAgo;
        const char* text;
    } cases[] = {
        {-30, "just now"}, {0, "just now"},     {59, "just now"},   {60, "1 min ago"},    {3599, "59 min ago"},
        {3600, "1 h ago"}, {86399, "23 h ago"}, {86400, "1 d ago"}, {864000, "10 d ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        EXPECT_EQ(DeviceCLI::ago(Timestamp{now.millisSinceEpoch - c.secondsAgo * 1000}, now), c.text);
    }
}

TEST(DeviceCLITable, ColumnsPadAllButTheLastCellAndTrimTheLine) {
    // Two spaces separate columns. The first is 3 wide because of "aaa", so "A" is followed by 2 +
    // 2 spaces. Rows may be shorter than the header, empty cells at the end leave no trailing
    // blanks and an empty row gives an empty line.
    EXPECT_EQ(DeviceCLI::columns({{"A", "BB", "C"}, {"aaa", "b"}, {"x", "", ""}, {}}),
              (std::vector<std::string>{"A    BB  C", "aaa  b", "x", ""}));
    // Widths count characters, not bytes.
    EXPECT_EQ(DeviceCLI::columns({{"Zoë", "1"}, {"Zo", "2"}}), (std::vector<std::string>{"Zoë  1", "Zo   2"}));
}

// Pins the time zone to UTC, since the table prints calendar dates that would otherwise depend on
// the machine. TZ belongs to the whole process, so it is put back after each test.
class DeviceCLIListTest : public DeviceCLITest {
protected:
    void SetUp() override {
        DeviceCLITest::SetUp();
        // Copied into a string because the pointer from getenv may become invalid once setenv
        // changes the variable.
        if (const char* tz = std::getenv("TZ")) savedTZ_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // A variable that was not set before is removed, not left at UTC, and tzset makes the C
        // library read the restored value for the tests that follow.
        if (savedTZ_) ::setenv("TZ", savedTZ_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> savedTZ_;
};

TEST_F(DeviceCLIListTest, PrintsTheTableOrTheNoDevicesLine) {
    auto device = cli();
    device.list(clock.now());
    EXPECT_EQ(said, (std::vector<std::string>{"no paired devices. pair one: tolvand pair"}));

    const Timestamp now{1'735'732'800'000};  // 2025-01-01T12:00:00Z
    // Three days before now is 2024-12-29 and 40 days before is 2024-11-22. 90,000 ms is 90 s,
    // rounded down to "1 min ago". The second device is connected, so it shows "online now" in
    // spite of its last-seen time; the third has neither contact nor address and shows "never" and
    // "-".
    client.list.devices = {
        PairedDevice{"a1", "Anna's long iPad name", DeviceKind::Ipad, Timestamp{now.millisSinceEpoch - 3 * kDay},
                     Timestamp{now.millisSinceEpoch - 90'000}, "::ffff:192.168.1.5", false},
        PairedDevice{"b2", "Bo", DeviceKind::Iphone, Timestamp{now.millisSinceEpoch - 40 * kDay},
                     Timestamp{now.millisSinceEpoch - 1000}, "100.64.1.2", true},
        PairedDevice{"c3", "Cy", DeviceKind::Mac, now, std::nullopt, std::nullopt, false},
    };
    said.clear();
    device.list(now);
    // Unlike the announcement while pairing, the table prints the address as stored, with its
    // ::ffff: prefix, though the network beside it is still recognised as local.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "ID  NAME                   KIND    PAIRED      LAST SEEN   VIA            ADDRESS",
                        "a1  Anna's long iPad name  iPad    2024-12-29  1 min ago   Local network  ::ffff:192.168.1.5",
                        "b2  Bo                     iPhone  2024-11-22  online now  Tailscale      100.64.1.2",
                        "c3  Cy                     Mac     2025-01-01  never       -              -",
                    }));
}

TEST_F(DeviceCLITest, RenameDisconnectAndRemoveSayWhatHappened) {
    client.renamed =
        PairedDevice{"a1b2c3d4e5f60718", "Tablet", DeviceKind::Ipad, clock.now(), std::nullopt, std::nullopt, false};
    auto device = cli();
    // The device is passed on exactly as typed, in name or id form; finding the match is left to
    // the box. Disconnect and remove repeat the typed text in their message, while rename prints
    // the id and name from the box's answer.
    device.rename("anna's ipad", "Tablet");
    device.disconnect("Anna's iPad");
    device.remove("a1b2");
    EXPECT_EQ(said, (std::vector<std::string>{
                        "renamed a1b2c3d4e5f60718 to \"Tablet\"",
                        "disconnected Anna's iPad: its connections are closed, it may connect again with its key",
                        "removed a1b2: its key no longer opens this box, it has to pair again",
                    }));
    EXPECT_EQ(client.calls, (std::vector<std::string>{"health", "renameDevice anna's ipad Tablet", "health",
                                                      "disconnectDevice Anna's iPad", "health", "removeDevice a1b2"}));
}

TEST_F(DeviceCLITest, BoxRefusalsOfDeviceCommandsPassUnchanged) {
    client.deviceError = APIError("invalid", "2 devices are called iPad, use the id");
    auto device = cli();
    // Wrapped as functions so that one loop can check that each command lets the box's APIError
    // through unchanged instead of turning it into a DeviceCLI::Failure.
    const std::function<void()> calls[] = {
        [&] { device.rename("iPad", "x"); },
        [&] { device.disconnect("iPad"); },
        [&] { device.remove("iPad"); },
        [&] { device.list(clock.now()); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const APIError& e) {
            EXPECT_EQ(e, *client.deviceError);
        }
    }
    // A refused command must not print its success line first.
    EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace tolvan
