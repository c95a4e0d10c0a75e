/*
 * Computes a box's pin from its key and converts pins between the stored digits, the grouped forms
 * people read and curl's Base64 form. The certificate overload passes its key to the key overload,
 * which rebuilds the DER form and hashes it. curlPin and normalize work in opposite directions, so
 * a stored pin sent through both comes back unchanged. Input that cannot give a pin yields nothing
 * from pin and normalize, while the formatting functions do not check what they are given.
 */
#include "TolvanCore/devices/ServerPin.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/x509.h>

#include "TolvanCore/text/Base64Digit.h"
#include "TolvanCore/text/HexString.h"

namespace tolvan {
namespace {

// DER header of a P-256 SubjectPublicKeyInfo: algorithm id-ecPublicKey with
// the curve prime256v1, then the header of the 66-byte bit string that holds
// the uncompressed point. Both sides hash this header with the point, so the
// digest equals SHA-256 over the key's whole DER form.
constexpr std::array<unsigned char, 26> kP256Header = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48,
                                                       0xCE, 0x3D, 0x02, 0x01, 0x06, 0x08, 0x2A, 0x86, 0x48,
                                                       0xCE, 0x3D, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct BignumFree {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using Bignum = std::unique_ptr<BIGNUM, BignumFree>;

// With `raw` null, OpenSSL allocates the number and leaves it to the caller to free, so it goes
// straight into a Bignum. Null means the key does not have this value.
Bignum bignumParam(const EVP_PKEY* key, const char* name) {
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) return nullptr;
    return Bignum(raw);
}

std::string base64Encode(const std::vector<unsigned char>& bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read as four 6-bit digits: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46 and so "TWFu".
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out.push_back(kBase64[(n >> shift) & 0x3f]);
    }
    // The rest is 0, 1 or 2 bytes. One byte needs two digits and two '=' ("M" gives "TQ=="), two
    // bytes need three digits and one '='. A 32-byte digest leaves two, so its text is 44
    // characters with one '='.
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = bytes[i] << 16;
        out += {kBase64[(n >> 18) & 0x3f], kBase64[(n >> 12) & 0x3f], '=', '='};
    } else if (rest == 2) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += {kBase64[(n >> 18) & 0x3f], kBase64[(n >> 12) & 0x3f], kBase64[(n >> 6) & 0x3f], '='};
    }
    return out;
}

// Strict standard Base64: whole quads, alphabet only, "=" only as the last one
// or two characters.
std::optional<std::vector<unsigned char>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    std::vector<unsigned char> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int v = base64DigitValue(text[i]);
        if (v < 0) return std::nullopt;
        // `acc` is never cleared: used bits drift up and out of the unsigned word, and the mask
        // below picks out just the next byte. `bits` counts those not yet written.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
        }
    }
    return out;
}

// The last group may be shorter: "ab12c" gives "AB12" and "C".
std::vector<std::string> groupsOf4(std::string_view pin) {
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < pin.size(); i += 4) {
        std::string group(pin.substr(i, 4));
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char above 0x7F can be.
        for (char& c : group) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        groups.push_back(std::move(group));
    }
    return groups;
}

// Joins the half-open range [from, to); an empty range gives an empty text.
std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out.push_back(' ');
        out += parts[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> ServerPin::pin(const x509_st* certificate) {
    if (certificate == nullptr) return std::nullopt;
    // The key is borrowed from the certificate, so it must not be freed here; a null key is
    // refused by the overload below.
    return pin(X509_get0_pubkey(certificate));
}

std::optional<std::string> ServerPin::pin(const evp_pkey_st* key) {
    // The size alone does not settle the curve, as secp256k1 also has 256 bits; hence the group
    // name is compared next.
    if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC || EVP_PKEY_get_bits(key) != 256)
        return std::nullopt;
    char group[64] = {};
    std::size_t groupLength = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &groupLength) != 1 ||
        std::string_view(group, groupLength) != SN_X9_62_prime256v1)
        return std::nullopt;
    // Rebuilt from the coordinates so a key that arrived with a compressed
    // point still hashes as the uncompressed point the box itself hashes.
    const Bignum x = bignumParam(key, OSSL_PKEY_PARAM_EC_PUB_X);
    const Bignum y = bignumParam(key, OSSL_PKEY_PARAM_EC_PUB_Y);
    if (!x || !y) return std::nullopt;
    // 26 header bytes, one byte for the point's form and two coordinates of 32 bytes make 91; X
    // starts at offset 27 and Y at 59.
    std::array<unsigned char, kP256Header.size() + 65> spki{};
    std::copy(kP256Header.begin(), kP256Header.end(), spki.begin());
    spki[kP256Header.size()] = 0x04;
    // Padding keeps leading zeros. A coordinate that fits in 31 bytes would otherwise come out
    // short and change the digest.
    if (BN_bn2binpad(x.get(), spki.data() + kP256Header.size() + 1, 32) != 32 ||
        BN_bn2binpad(y.get(), spki.data() + kP256Header.size() + 33, 32) != 32)
        return std::nullopt;
    try {
        return sha256Hex(std::string_view(reinterpret_cast<const char*>(spki.data()), spki.size()));
    } catch (const std::runtime_error&) {
        return std::nullopt;  // no digest, no pin
    }
}

std::string ServerPin::hex(std::string_view pin) {
    const std::vector<std::string> groups = groupsOf4(pin);
    return joined(groups, 0, groups.size());
}

std::string ServerPin::display(std::string_view pin) {
    const std::vector<std::string> groups = groupsOf4(pin);
    // A full pin has 16 groups, so its first 20 and last 8 digits are shown.
    if (groups.size() < 5) return joined(groups, 0, groups.size());
    return joined(groups, 0, 5) + " \u2026 " + joined(groups, groups.size() - 2, groups.size());
}

std::string ServerPin::curlPin(std::string_view pin) {
    std::vector<unsigned char> bytes;
    // A single digit left over at the end is ignored.
    for (std::size_t i = 0; i + 2 <= pin.size(); i += 2) {
        const int high = hexDigitValue(pin[i]);
        const int low = hexDigitValue(pin[i + 1]);
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return "sha256//" + base64Encode(bytes);
}

std::optional<std::string> ServerPin::normalize(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    // A character other than white space exists at this point, so find_last_not_of cannot return
    // npos. Trimming must precede the prefix test, which looks at the very first character.
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);

    constexpr std::string_view kCurlPrefix = "sha256//";
    if (text.starts_with(kCurlPrefix)) {
        const auto bytes = base64Decode(text.substr(kCurlPrefix.size()));
        // Well-formed Base64 can hold any number of bytes, but a SHA-256 digest has exactly 32.
        if (!bytes || bytes->size() != 32) return std::nullopt;
        return hexString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    std::string digits;
    for (char c : text) {
        // Separators are skipped wherever they stand, so "AB:CD", "ab-cd" and "AB CD" all read as
        // "abcd". The shortened text from display() is refused, both for its ellipsis and for its
        // missing digits.
        if (c == ' ' || c == ':' || c == '-' || c == '\t' || c == '\n') continue;
        if (hexDigitValue(c) < 0) return std::nullopt;
        digits.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // Tested last because only digits count towards the length, not separators.
    if (digits.size() != 64) return std::nullopt;
    return digits;
}

}  // namespace tolvan
