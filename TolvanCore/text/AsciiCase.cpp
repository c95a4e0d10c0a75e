/*
 * Folds a copy byte by byte, so the length and all offsets stay the same.
 */
#include "TolvanCore/text/AsciiCase.h"

namespace tolvan {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace tolvan
