#pragma once
// Recognising commit hashes among ref names. Characters are user-perceived
// characters; the fullwidth digits and letters count too, since a name typed
// with an East Asian input method can hold them. Pure.

#include <string_view>

namespace tolvan {

// One character that is 0-9, a-f or A-F, or the fullwidth form of one.
bool isHexDigitCharacter(std::string_view character);
// One character that is 0-9 or its fullwidth form.
bool isDecimalDigitCharacter(std::string_view character);

// 7 to 64 characters, every one a hexadecimal digit.
bool isCommitHash(std::string_view text);

}  // namespace tolvan
