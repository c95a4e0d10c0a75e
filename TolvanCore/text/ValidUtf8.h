#pragma once
// Bytes from outside (a program's output, a file) as text: valid UTF-8 passes
// unchanged, anything else gets U+FFFD for each maximal ill-formed part.
// Pure; any thread.

#include <string>
#include <string_view>

namespace tolvan {

bool isValidUtf8(std::string_view bytes);

std::string withValidUtf8(std::string_view bytes);
// The same appended to `out`, without a text of its own.
void appendValidUtf8(std::string& out, std::string_view bytes);

}  // namespace tolvan
