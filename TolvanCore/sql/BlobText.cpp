/*
 * Decodes a blob text pair by pair and gives up with nothing at the first unit that breaks the
 * form.
 */
#include "TolvanCore/sql/BlobText.h"

#include "TolvanCore/text/HexString.h"

namespace tolvan {

std::optional<std::string> blobBytes(std::string_view text) {
    if (!text.starts_with("\\x")) return std::nullopt;
    text.remove_prefix(2);
    // Keeps text[i + 1] in range below.
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "4a" gives 4 * 16 + 10 = 74.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

}  // namespace tolvan
