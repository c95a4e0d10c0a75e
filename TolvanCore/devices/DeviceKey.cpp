#include "TolvanCore/devices/DeviceKey.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanCore/devices/PairingCode.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr std::size_t kMinTail = 32;

// Letters and numbers of any script; anything else (or broken UTF-8) is not.
bool isLettersAndNumbers(std::string_view text) {
    int32_t i = 0;
    const auto size = static_cast<int32_t>(text.size());
    while (i < size) {
        // Every request's key passes here, and the box's own IDs are ASCII:
        // its letters and digits are told without a look-up.
        if (const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]); byte < 0x80) {
            if (!((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')))
                return false;
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(text.data(), i, size, c);
        if (c < 0) return false;
        const auto mask = U_GET_GC_MASK(c);
        if ((mask & (U_GC_L_MASK | U_GC_N_MASK)) == 0) return false;
    }
    return true;
}

// The user-perceived characters of the text. Printable ASCII, which every
// key this box made is, is one character per byte; anything else goes
// through the full segmentation rules.
std::size_t deviceKeyTailCharacters(std::string_view text) {
    const bool printableAscii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    return printableAscii ? text.size() : graphemeCount(text);
}

}  // namespace

std::string DeviceKey::make(std::string_view deviceID) {
    return std::string(prefix) + std::string(deviceID) + "_" + randomHex(32);
}

std::optional<std::string> DeviceKey::deviceID(std::string_view key) {
    if (!key.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = key.substr(prefix.size());
    const auto underscore = rest.find('_');
    if (underscore == std::string_view::npos || underscore == 0) return std::nullopt;
    const std::string_view id = rest.substr(0, underscore);
    if (!isLettersAndNumbers(id)) return std::nullopt;
    const std::string_view tail = rest.substr(underscore + 1);
    // Fewer than 32 bytes cannot hold 32 characters; skip the cluster count then.
    if (tail.size() < kMinTail || deviceKeyTailCharacters(tail) < kMinTail) return std::nullopt;
    return std::string(id);
}

}  // namespace tolvan
