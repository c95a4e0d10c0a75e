#pragma once
// The value of one digit of the standard base64 alphabet (A-Z, a-z, 0-9,
// "+", "/"), as a key pin and a source map's mappings spell their numbers.
// Pure, callable from any thread.

namespace tolvan {

// -1 for any other character, the padding "=" among them.
constexpr int base64DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace tolvan
