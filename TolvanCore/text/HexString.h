#pragma once
// Bytes as lower-case hexadecimal text, and the SHA-256 digest of a text in
// that form. Pure functions, callable from any thread.

#include <string>
#include <string_view>

namespace tolvan {

// Two lower-case hex digits per byte ("%02x").
std::string hexString(std::string_view bytes);

// The SHA-256 digest of the text's bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view text);

}  // namespace tolvan
