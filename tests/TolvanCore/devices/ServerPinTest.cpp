/*
 * Tests the pin that identifies a server's key, from its calculation to the forms in which it is
 * written and read. Throwaway keys and certificates show that a P-256 key gives the SHA-256 of its
 * public key info in hex and that other keys give nothing. The remaining tests need no key: they
 * turn a fixed pin into grouped, shortened and curl form, and normalize leads from the written
 * forms back to plain hex.
 */
#include "TolvanCore/devices/ServerPin.h"

#include <string>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "TolvanCore/text/HexString.h"
#include "tests/support/TestIdentity.h"

namespace tolvan {
namespace {

using testing::TestIdentity;
using testing::TestKeyKind;

const std::string kPinHex = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The digest covers the whole DER structure and not just the point. For P-256 that is 26 bytes of
// header and an uncompressed point of 65 bytes, which makes the 91 checked here.
TEST(ServerPin, PinOfAP256KeyIsTheDigestOfItsPublicKeyInfo) {
    const TestIdentity identity = TestIdentity::make(TestKeyKind::P256);
    const std::string spki = identity.publicKeyInfo();
    ASSERT_EQ(spki.size(), 91u);
    const std::string expected = sha256Hex(spki);
    EXPECT_EQ(ServerPin::pin(identity.key.get()), expected);
    // A certificate must give the same pin as the key it carries, or a pin taken from one could
    // not be compared with the other.
    EXPECT_EQ(ServerPin::pin(identity.certificate.get()), expected);
}

TEST(ServerPin, OnlyP256KeysHaveAPin) {
    for (const TestKeyKind kind : {TestKeyKind::P384, TestKeyKind::Rsa2048}) {
        const TestIdentity identity = TestIdentity::make(kind);
        EXPECT_EQ(ServerPin::pin(identity.key.get()), std::nullopt);
        EXPECT_EQ(ServerPin::pin(identity.certificate.get()), std::nullopt);
    }
    // A bare nullptr would fit both overloads and not compile, so the casts choose one each. Null
    // gives no pin, like an unsupported key.
    EXPECT_EQ(ServerPin::pin(static_cast<const x509_st*>(nullptr)), std::nullopt);
    EXPECT_EQ(ServerPin::pin(static_cast<const evp_pkey_st*>(nullptr)), std::nullopt);
}

// Both forms use upper-case groups of four. Up to 16 digits display shows all of them; beyond that
// it joins the first five groups and the last two with an ellipsis. With 17 digits there are just
// five groups, so CDEF 0 appears on both sides.
TEST(ServerPin, GroupedAndDisplayForms) {
    const struct {
        std::string pin;
        std::string grouped;
        std::string display;
    } cases[] = {
        {"abcdef0123", "ABCD EF01 23", "ABCD EF01 23"},
        {"0123456789abcdef", "0123 4567 89AB CDEF", "0123 4567 89AB CDEF"},
        {"0123456789abcdef0", "0123 4567 89AB CDEF 0", "0123 4567 89AB CDEF 0 \u2026 CDEF 0"},
        {kPinHex, "0123 4567 89AB CDEF 0123 4567 89AB CDEF 0123 4567 89AB CDEF 0123 4567 89AB CDEF",
         "0123 4567 89AB CDEF 0123 \u2026 89AB CDEF"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(ServerPin::hex(c.pin), c.grouped);
        EXPECT_EQ(ServerPin::display(c.pin), c.display);
    }
    // 64 digits make 16 groups with 15 spaces between them: 64 + 15 = 79.
    EXPECT_EQ(ServerPin::hex(kPinHex).size(), 79u);
}

// The part after sha256// is the base64 of the bytes, not of the hex text: 0102 becomes the bytes
// 01 and 02, and these become AQI=. The length is not checked, so a short or broken pin still
// gives a result; use normalize to find out whether a text is a full pin.
TEST(ServerPin, CurlForm) {
    const struct {
        std::string pin;
        std::string curl;
    } cases[] = {
        {"", "sha256//"},
        {"00", "sha256//AA=="},
        {"0102", "sha256//AQI="},
        {"010203", "sha256//AQID"},
        {"0102zz03", "sha256//AQI="},  // stops at the first pair that is not hex
        {"01020", "sha256//AQI="},     // a trailing single digit is ignored
        {kPinHex, "sha256//ASNFZ4mrze8BI0VniavN7wEjRWeJq83vASNFZ4mrze8="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(ServerPin::curlPin(c.pin), c.curl);
    }
}

// Accepted forms all lead to the same 64 lower-case digits. Hex may come in either letter case,
// with spaces, colons or dashes between the digits and blanks around them, but the sha256// prefix
// counts only in lower case and must be followed by base64 for exactly 32 bytes.
TEST(ServerPin, NormalizeAcceptsEveryWrittenFormAndNothingElse) {
    // The curl text has 8 characters of prefix and 44 of base64, the last one a padding sign. So
    // substr(8) below drops the prefix, substr(8, 43) also loses the padding, and substr(9) drops
    // the first base64 character so that the * takes its place at the same length.
    const std::string curl = ServerPin::curlPin(kPinHex);
    const struct {
        std::string text;
        std::optional<std::string> pin;
    } cases[] = {
        {kPinHex, kPinHex},
        {ServerPin::hex(kPinHex), kPinHex},
        {"  \n" + kPinHex + "\t\n", kPinHex},
        {"01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF", kPinHex},
        {"0123-4567-89ab-cdef-0123-4567-89ab-cdef-0123-4567-89ab-cdef-0123-4567-89ab-cdef", kPinHex},
        {curl, kPinHex},
        {kPinHex.substr(1), std::nullopt},  // 63 digits
        {kPinHex + "0", std::nullopt},      // 65 digits
        {kPinHex.substr(1) + "g", std::nullopt},
        {"sha256//" + std::string("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg=="), std::nullopt},  // 31 bytes
        {"sha256//" + std::string("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g"), std::nullopt},  // 33 bytes
        {"SHA256//" + curl.substr(8), std::nullopt},
        {"sha256//" + curl.substr(8, 43), std::nullopt},  // padding missing
        {"sha256//*" + curl.substr(9), std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServerPin::normalize(c.text), c.pin);
    }
}

}  // namespace
}  // namespace tolvan
