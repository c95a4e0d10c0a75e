/*
 * Makes, reads and writes 16-byte UUIDs and carries them through JSON as text. from_json accepts
 * just what parse accepts, and leaves its target untouched when it throws. Since text writes upper
 * case, a UUID read in lower case is written back in different letters but compares equal.
 */
#include "TolvanCore/json/Uuid.h"

#include <stdexcept>

#include <openssl/rand.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/HexString.h"

namespace tolvan {
namespace {

bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Uuid Uuid::random() {
    Uuid u;
    if (RAND_bytes(u.bytes.data(), static_cast<int>(u.bytes.size())) != 1)
        throw std::runtime_error("the secure random source failed");
    // Bits 0xAB in byte 6 become 0x4B (version 4), and 0xFF in byte 8 becomes 0xBF (the variant
    // bits 10).
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x40);
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80);
    return u;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid u;
    std::size_t out = 0;
    for (std::size_t i = 0; i < 36;) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexDigitValue(text[i]);
        // i + 1 stays inside the text: after the last dash i runs 24, 26, up to 34.
        const int lo = hexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0 || isDashPosition(i + 1)) return std::nullopt;
        u.bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return u;
}

std::string Uuid::text() const {
    std::string s;
    s.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // These are byte indexes: 4 bytes make 8 digits, so the first dash lands at character 8.
        if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
        appendHexByte(s, bytes[i], HexCase::Upper);
    }
    return s;
}

bool Uuid::isNil() const {
    for (auto b : bytes)
        if (b != 0) return false;
    return true;
}

void to_json(nlohmann::json& j, const Uuid& v) { j = v.text(); }

void from_json(const nlohmann::json& j, Uuid& v) {
    if (!j.is_string()) throw DecodeError("expected a UUID text");
    const auto parsed = Uuid::parse(j.get_ref<const std::string&>());
    if (!parsed) throw DecodeError("not a UUID: " + DecodeError::clipped(j.get_ref<const std::string&>()));
    v = *parsed;
}

}  // namespace tolvan
