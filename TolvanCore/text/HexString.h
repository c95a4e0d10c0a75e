#pragma once
// Bytes as hexadecimal text and back, and the SHA-256 digest of a text in
// that form. Pure functions, callable from any thread.

#include <string>
#include <string_view>

namespace tolvan {

enum class HexCase { Lower, Upper };

// Appends the byte's two hex digits ("%02x", or "%02X" in upper case).
void appendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::Lower);

// Two lower-case hex digits per byte ("%02x").
std::string hexString(std::string_view bytes);

// The value of one hex digit of either case; -1 when it is not one.
int hexDigitValue(char c);

// The SHA-256 digest of the text's bytes as 64 lower-case hex digits. Throws
// std::runtime_error when the digest cannot be computed.
std::string sha256Hex(std::string_view text);

}  // namespace tolvan
