#pragma once
// The one-time pairing code: 8 characters of Crockford's Base32 alphabet
// (40 random bits), shown as "ABCD-EFGH". Pure functions, callable from any
// thread; randomness comes from OpenSSL's CSPRNG.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

struct PairingCode {
    PairingCode() = delete;

    static constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static constexpr std::size_t length = 8;

    // A new code in canonical form (8 alphabet characters, no separators).
    static std::string generate();
    // The form in which a typed code is compared: upper case, without "-",
    // " " and "_", with O read as 0 and I, L as 1. Checks nothing else.
    static std::string normalize(std::string_view text);
    // True when the normalized text is exactly 8 alphabet characters.
    static bool isValid(std::string_view text);
    // "ABCD-EFGH" for a text that normalizes to 8 characters; otherwise the
    // input unchanged.
    static std::string display(std::string_view text);
};

// `bytes` random bytes as 2*bytes lower-case hex digits, from the CSPRNG.
std::string randomHex(std::size_t bytes);

}  // namespace tolvan
