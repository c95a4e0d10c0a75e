#pragma once
// Recognising commit hashes among ref names, and the digit characters that a
// generated worktree name is made of. Pure.

#include <string_view>

namespace tolvan {

// One character that is 0-9, a-f or A-F, or the fullwidth form of one (a
// name typed with an East Asian input method can hold them).
bool isHexDigitCharacter(std::string_view character);
// One character that is 0-9 or its fullwidth form.
bool isDecimalDigitCharacter(std::string_view character);

// 7 to 64 characters, every one a hexadecimal digit 0-9, a-f or A-F: the
// object names git prints and accepts. A fullwidth digit makes a ref name,
// never a hash, since git reads no object name from one.
bool isCommitHash(std::string_view text);

}  // namespace tolvan
