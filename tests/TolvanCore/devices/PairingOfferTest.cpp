/*
 * Checks the JSON of a pairing offer, which joins a pairing with links, and of the box setup that
 * each link holds. The same sample setup serves on its own and inside the offer. Reading a setup
 * also checks its urls, so the refusals cover bad addresses as well as missing keys.
 */
#include "TolvanCore/devices/PairingOffer.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The round brackets matter: std::string{64, 'a'} would be a list of two characters, with 64 read
// as '@'.
const std::string kOfferPin(64, 'a');
const std::string kOfferSecret(64, 'b');

// A setup with pin, box name and one alternate address all present, in contrast to the plain one
// further down.
BoxSetup setup() {
    return BoxSetup{.url = "https://192.168.1.5:6868",
                    .pin = kOfferPin,
                    .code = kOfferSecret,
                    .alternates = {"https://[fd7a:115c:a1e0::5]:6868"},
                    .boxName = "studio"};
}

TEST(PairingOfferCoding, MatchesGoldenText) {
    // No state is given, yet the golden text ends in waiting, which is therefore the default. The
    // secret shows up twice in that text: as the pairing's secret and as the code of the link,
    // where the short code does not appear.
    const PairingOffer offer{.pairing = Pairing{.id = "00112233aabbccdd",
                                                .code = "7K3MQ9XZ",
                                                .secret = kOfferSecret,
                                                .expiresAt = *parseTimestamp("2025-06-01T12:10:00.000Z")},
                             .links = {setup()},
                             .boxName = "studio"};
    const std::string golden =
        R"({"boxName":"studio","links":[{"alternates":["https://[fd7a:115c:a1e0::5]:6868"],"boxName":"studio",)"
        R"("code":")" +
        kOfferSecret + R"(","pin":")" + kOfferPin +
        R"(","url":"https://192.168.1.5:6868"}],)"
        R"("pairing":{"code":"7K3MQ9XZ","expiresAt":"2025-06-01T12:10:00.000Z","id":"00112233aabbccdd",)"
        R"("secret":")" +
        kOfferSecret + R"(","state":{"waiting":{}}}})";
    EXPECT_EQ(encodeJson(offer), golden);
    EXPECT_EQ(decodeJson<PairingOffer>(golden), offer);

    // An offer without links is still valid and must read back equal.
    PairingOffer empty = offer;
    empty.links.clear();
    EXPECT_EQ(decodeJson<PairingOffer>(encodeJson(empty)), empty);
}

TEST(BoxSetupCoding, RoundTripsAndChecksItsUrls) {
    BoxSetup plain{.url = "http://127.0.0.1:6868", .code = "7K3MQ9XZ"};
    const BoxSetup values[] = {setup(), plain};
    for (const auto& v : values) {
        SCOPED_TRACE(v.url);
        EXPECT_EQ(decodeJson<BoxSetup>(encodeJson(v)), v);
    }
    // An empty alternates is written as [] because the reader requires the key; the absent pin and
    // boxName leave none.
    EXPECT_EQ(encodeJson(plain), R"({"alternates":[],"code":"7K3MQ9XZ","url":"http://127.0.0.1:6868"})");
    // The main url comes first and the alternate after it, so code that tries the addresses in
    // order begins with url.
    EXPECT_EQ(setup().addresses(),
              (std::vector<std::string>{"https://192.168.1.5:6868", "https://[fd7a:115c:a1e0::5]:6868"}));

    // The url must be absolute: plain words and a bare path are both refused. Alternates are
    // checked as well, so the empty second entry spoils a setup whose first alternate is fine.
    const char* refused[] = {
        R"({"code":"c","url":"http://127.0.0.1"})",       // alternates required
        R"({"alternates":[],"url":"http://127.0.0.1"})",  // code required
        R"({"alternates":[],"code":"c","url":"not a url"})",
        R"({"alternates":[],"code":"c","url":"/relative/path"})",
        R"({"alternates":["https://ok.example",""],"code":"c","url":"http://127.0.0.1"})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<BoxSetup>(text), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
