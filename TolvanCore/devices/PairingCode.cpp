#include "TolvanCore/devices/PairingCode.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <openssl/rand.h>

#include "TolvanCore/text/HexString.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

void secureRandom(void* out, std::size_t size) {
    // randomHex(0) arrives here with the data pointer of an empty vector, which may be null.
    if (size == 0) return;
    if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(size)) != 1)
        throw std::runtime_error("the system's secure random source failed");
}

}  // namespace

std::string PairingCode::generate() {
    std::string code;
    code.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        // 32 divides 2^64, so the top five bits of a uniform word are uniform:
        // no rejection step is needed.
        std::uint64_t word = 0;
        secureRandom(&word, sizeof word);
        // Five bits give 0 to 31, one index for each alphabet character: 17 picks 'H'.
        code.push_back(alphabet[word >> 59]);
    }
    return code;
}

std::string PairingCode::normalize(std::string_view text) {
    // Upper-casing first lets the cases below name capitals only: "abcd-efol" becomes "ABCDEF01".
    const std::string utf8 = uppercased(text);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
            case '-':
            case ' ':
            case '_': break;
            case 'O': out.push_back('0'); break;
            case 'I':
            case 'L': out.push_back('1'); break;
            default: out.push_back(c);
        }
    }
    return out;
}

bool PairingCode::isValid(std::string_view text) {
    const std::string code = normalize(text);
    if (code.size() != length) return false;
    for (const char c : code)
        if (alphabet.find(c) == std::string_view::npos) return false;
    return true;
}

std::string PairingCode::display(std::string_view text) {
    const std::string code = normalize(text);
    // Counted in graphemes, not bytes, so the split cannot cut through a multi-byte character in
    // text that is no real code.
    if (graphemeCount(code) != length) return std::string(text);
    const std::string_view first = firstGraphemes(code, length / 2);
    return std::string(first) + "-" + code.substr(first.size());
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    secureRandom(buffer.data(), buffer.size());
    return hexString(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
}

}  // namespace tolvan
