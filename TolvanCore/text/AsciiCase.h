#pragma once
// ASCII-only case folding for protocol words, keywords, host names and config
// keys: bytes outside A-Z are kept, so UTF-8 text passes through unchanged.

#include <string>
#include <string_view>

namespace tolvan {

std::string lowerAscii(std::string_view text);

}  // namespace tolvan
