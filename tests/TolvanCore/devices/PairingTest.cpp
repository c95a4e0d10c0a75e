/*
 * Checks the JSON of a pairing and of its state, a choice between five alternatives, some with
 * fields of their own. A helper builds pairings that differ only in state and name hint, so the
 * fixed texts can spell out the rest. States are tested alone and inside a pairing, and refusals
 * are checked down to the reason and path that the error reports.
 */
#include "TolvanCore/devices/Pairing.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The other fields are constants that the golden text repeats, so a change here must be made there
// too.
Pairing pairing(Pairing::State state, std::optional<std::string> hint = {}) {
    return Pairing{.id = "00112233aabbccdd",
                   .code = "7K3MQ9XZ",
                   .secret = std::string(64, 'e'),
                   .expiresAt = *parseTimestamp("2025-06-01T12:10:00.000Z"),
                   .nameHint = std::move(hint),
                   .state = std::move(state)};
}

// The state is written as an object with one key that names the alternative, and the fields of
// that alternative sit in the object below it.
TEST(PairingCoding, MatchesGoldenText) {
    const Pairing v =
        pairing(Pairing::Redeemed{.name = "Phone", .kind = DeviceKind::Iphone, .address = "10.0.0.7"}, "Kitchen");
    const std::string golden =
        R"({"code":"7K3MQ9XZ","expiresAt":"2025-06-01T12:10:00.000Z","id":"00112233aabbccdd","nameHint":"Kitchen",)"
        R"("secret":")" +
        std::string(64, 'e') + R"(","state":{"redeemed":{"address":"10.0.0.7","kind":"iphone","name":"Phone"}}})";
    EXPECT_EQ(encodeJson(v), golden);
    EXPECT_EQ(decodeJson<Pairing>(golden), v);
    // The code is stored without a dash, and displayCode puts one after the fourth character.
    EXPECT_EQ(v.displayCode(), "7K3M-Q9XZ");
}

// Alternatives without fields are written with an empty object as their value, not as null or as a
// bare word.
TEST(PairingCoding, EveryStateRoundTrips) {
    const struct {
        Pairing::State state;
        const char* json;
    } cases[] = {
        {Pairing::Waiting{}, R"({"waiting":{}})"},
        {Pairing::Redeemed{"n", DeviceKind::Mac, "::1"}, R"({"redeemed":{"address":"::1","kind":"mac","name":"n"}})"},
        {Pairing::Approved{"0123456789abcdef", "n"}, R"({"approved":{"deviceID":"0123456789abcdef","name":"n"}})"},
        {Pairing::Denied{}, R"({"denied":{}})"},
        {Pairing::Expired{}, R"({"expired":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(encodeJson(c.state), c.json);
        EXPECT_EQ(decodeJson<Pairing::State>(c.json), c.state);
        // Repeats the check with the state nested in a whole pairing, where it is one key among
        // others.
        const Pairing p = pairing(c.state);
        EXPECT_EQ(decodeJson<Pairing>(encodeJson(p)), p);
    }
    EXPECT_EQ(encodeJson(pairing(Pairing::Waiting{})).find("nameHint"), std::string::npos);
}

// What counts is the number of keys that name a state: waiting beside note is one and is read, {}
// has none, and waiting beside denied has two, so both of these throw. The value must be an object
// even for a state without fields, so null and 1 are refused.
TEST(PairingCoding, StateReadsExactlyOneMember) {
    const struct {
        const char* json;
        std::optional<Pairing::State> state;
    } cases[] = {
        {R"({"waiting":{}})", Pairing::Waiting{}},
        {R"({"waiting":{},"note":1})", Pairing::Waiting{}},  // keys that name no member are ignored
        {R"({"denied":{"why":"x"}})", Pairing::Denied{}},    // contents of value-less members are ignored
        {R"({})", std::nullopt},
        {R"({"waiting":{},"denied":{}})", std::nullopt},
        {R"({"waiting":null})", std::nullopt},
        {R"({"waiting":1})", std::nullopt},
        {R"({"redeemed":{"name":"n","kind":"ipad"}})", std::nullopt},  // address is required
        {R"({"approved":{"deviceID":"d"}})", std::nullopt},
        {R"("waiting")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.state) {
            EXPECT_EQ(decodeJson<Pairing::State>(c.json), *c.state);
        } else {
            EXPECT_THROW(decodeJson<Pairing::State>(c.json), DecodeError);
        }
    }
    // EXPECT_THROW cannot look inside the exception, so the error is caught by hand. FAIL is
    // reached only if nothing was thrown.
    try {
        decodeJson<Pairing::State>(R"({"waiting":{},"expired":{}})");
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.reason(), "Invalid number of keys found, expected one.");
    }
    try {
        decodeJson<Pairing>(R"({"code":"c","expiresAt":"2025-06-01T12:10:00.000Z","id":"i","secret":"s",)"
                            R"("state":{"redeemed":{"name":"n","kind":"ipad"}}})");
        FAIL();
    } catch (const DecodeError& e) {
        // The path runs from the outermost key down to the missing one, joined by dots, so an
        // error deep in the record can be located.
        EXPECT_EQ(e.path(), "state.redeemed.address");
    }
}

}  // namespace
}  // namespace tolvan
