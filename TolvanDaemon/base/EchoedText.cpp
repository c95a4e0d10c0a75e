/*
 * Shortens only texts over the limit: 256 bytes stay whole, 257 become at most 64 plus "… (257
 * bytes)".
 */
#include "TolvanDaemon/base/EchoedText.h"

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {

std::string echoed(std::string_view text) {
    if (text.size() <= kEchoedWholeBytes) return std::string(text);
    return std::string(utf8Prefix(text, kEchoedPrefixBytes)) + "\u2026 (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace tolvan
