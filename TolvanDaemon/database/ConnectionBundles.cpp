/*
 * Turns saved connections into an export bundle and gets the passwords back out of one. An
 * encrypted export runs from passphrase and fresh salt through PBKDF2 to a key, then seals the
 * JSON of the passwords and stores salt and box as Base64 text. Opening walks the same path
 * backwards, using the salt and iteration count recorded in the bundle, so both directions must
 * agree on the box layout and the key derivation. Two further functions pick the connections to
 * export and limit what an imported one may change. No state is kept between calls.
 */
#include "TolvanDaemon/database/ConnectionBundles.h"

#include <algorithm>
#include <array>
#include <memory>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

// 12 bytes is the nonce length OpenSSL's GCM ciphers expect by default, so neither direction sets
// a length. Changing it needs an explicit IV-length call and makes existing boxes unreadable.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// A character's position is its 6-bit value: the encoder indexes by it and the decoder searches
// for it.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Throws when the generator fails, so no salt or nonce is ever made from the zero-filled buffer.
std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    if (RAND_bytes(out.data(), static_cast<int>(count)) != 1) throw DaemonError::internal("no secure random bytes");
    return out;
}

// nonce + ciphertext + tag, or none when the cipher fails.
std::optional<std::vector<std::uint8_t>> seal(const std::vector<std::uint8_t>& key, const std::string& plain) {
    // GCM must not see the same nonce twice under one key, hence a fresh one for each box. It
    // travels in front of the ciphertext because unsealing needs it.
    const std::vector<std::uint8_t> nonce = randomBytes(kNonceBytes);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1)
        return std::nullopt;
    std::vector<std::uint8_t> out(nonce);
    // Sized for the finished box: the two-byte text "{}" gives 12 + 2 + 16 = 30 bytes.
    out.resize(kNonceBytes + plain.size() + kTagBytes);
    int written = 0;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceBytes, &written,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int tail = 0;
    // The tag exists only once encryption is finalised, so this call has to come before the tag is
    // read.
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceBytes + written, &tail) != 1) return std::nullopt;
    const std::size_t body = static_cast<std::size_t>(written + tail);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + kNonceBytes + body) != 1)
        return std::nullopt;
    out.resize(kNonceBytes + body + kTagBytes);
    return out;
}

// The plaintext, or none when the box is short or its tag does not match.
std::optional<std::string> unseal(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& box) {
    // Keeps the subtraction below from wrapping around. A box of exactly 28 bytes passes and holds
    // an empty text.
    if (box.size() < kNonceBytes + kTagBytes) return std::nullopt;
    const std::size_t body = box.size() - kNonceBytes - kTagBytes;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), box.data()) != 1)
        return std::nullopt;
    std::string plain(body, '\0');
    int written = 0;
    if (body > 0 && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                                      box.data() + kNonceBytes, static_cast<int>(body)) != 1)
        return std::nullopt;
    std::array<std::uint8_t, kTagBytes> tag{};
    std::copy(box.end() - kTagBytes, box.end(), tag.begin());
    // The expected tag has to be set before the final call, which is where it is compared.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1) return std::nullopt;
    int tail = 0;
    // Until this succeeds the decrypted bytes are unauthenticated, so they are dropped on failure
    // rather than returned.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &tail) != 1)
        return std::nullopt;
    plain.resize(static_cast<std::size_t>(written + tail));
    return plain;
}

}  // namespace

std::vector<std::uint8_t> pbkdf2SHA256(std::string_view password, const std::vector<std::uint8_t>& salt,
                                       std::int64_t iterations) {
    // 32 bytes is the key size AES-256 takes; the cipher calls read that many from the pointer
    // without checking the vector's length.
    std::vector<std::uint8_t> key(32);
    // The clamp also makes the narrowing to int lossless: 0 becomes 1, and the upper bound of ten
    // million fits.
    const int rounds = static_cast<int>(std::clamp<std::int64_t>(iterations, 1, ConnectionBundles::kMaxIterations));
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), rounds, EVP_sha256(), static_cast<int>(key.size()),
                          key.data()) != 1)
        throw DaemonError::internal("could not derive the key");
    return key;
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form one 24-bit group, with zeros for those beyond the end. The single byte
        // 0x4D gives 0x4D0000, whose first two sextets are 19 and 16, so the text is "TQ==".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    // Padding is mandatory, so a length that is not a multiple of four is refused. Empty text
    // passes and decodes to an empty vector, not to none.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool lastQuad = i + 4 == text.size();
        std::uint32_t n = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=') {
                // Padding only ends the text, in the last one or two places.
                if (!lastQuad || k < 2) return std::nullopt;
                ++padding;
                // A padding place still shifts in six zero bits, so the bytes end up at the same
                // positions as in a full group.
                n <<= 6;
                continue;
            }
            // Refuses a character after padding, as in "TQ=A".
            if (padding > 0) return std::nullopt;
            const auto at = kAlphabet.find(c);
            if (at == std::string_view::npos) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(at);
        }
        // The casts keep the low eight bits of each shift. "TQ==" has two paddings, so just the
        // first byte, 0x4D, is written; one padding yields two bytes.
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

ConnectionBundle ConnectionBundles::bundle(std::vector<DBConnection> connections, const Passwords& passwords,
                                           PasswordExport mode, const std::optional<std::string>& passphrase,
                                           Timestamp now, std::int64_t iterations) {
    // The two modes without encryption return here, so they neither need nor look at a passphrase.
    switch (mode) {
        case PasswordExport::None: return ConnectionBundle::make(now, mode, std::move(connections));
        case PasswordExport::Plain: return ConnectionBundle::make(now, mode, std::move(connections), passwords);
        case PasswordExport::Encrypted: break;
    }
    // The length is counted in graphemes, not bytes: an accented letter counts once however many
    // bytes it takes.
    if (!passphrase || graphemeCount(*passphrase) < kMinPassphrase)
        throw DaemonError::invalid("the passphrase needs at least 8 characters");
    const std::vector<std::uint8_t> salt = randomBytes(kSaltBytes);
    const std::vector<std::uint8_t> key = pbkdf2SHA256(*passphrase, salt, iterations);
    // Starting from an explicit object makes an empty password map dump as "{}" rather than
    // "null", which `open` would reject.
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [id, password] : passwords) map[id] = password;
    const auto sealed = seal(key, map.dump());
    if (!sealed) throw DaemonError::invalid("could not encrypt");
    // Name, cost and salt are stored in the clear because `open` needs them to derive the same key
    // again.
    EncryptedSecrets secrets{.kdf = std::string(kKdf),
                             .iterations = iterations,
                             .salt = base64Encode(salt),
                             .sealed = base64Encode(*sealed)};
    // The plain-password argument stays empty here, so the passwords enter the bundle just in
    // their sealed form.
    return ConnectionBundle::make(now, mode, std::move(connections), std::nullopt, std::move(secrets));
}

ConnectionBundles::Passwords ConnectionBundles::open(const ConnectionBundle& bundle,
                                                     const std::optional<std::string>& passphrase) {
    switch (bundle.passwords) {
        case PasswordExport::None: return {};
        case PasswordExport::Plain: return bundle.plainPasswords.value_or(Passwords{});
        case PasswordExport::Encrypted: break;
    }
    const auto damaged = [] { return DaemonError::invalid("the file's encrypted passwords are damaged"); };
    const auto& secrets = bundle.encryptedPasswords;
    // The cost comes from the file, so it is bounded before any derivation; otherwise the clamp in
    // `pbkdf2SHA256` would silently derive a different key.
    if (!secrets || secrets->kdf != kKdf || secrets->iterations < 1 || secrets->iterations > kMaxIterations)
        throw damaged();
    const auto salt = base64Decode(secrets->salt);
    const auto box = base64Decode(secrets->sealed);
    if (!salt || !box) throw damaged();
    // Asked for after the structural checks, so a file that cannot be decoded is reported as
    // damaged even without a passphrase. The eight-character minimum applies when sealing, not
    // here.
    if (!passphrase || passphrase->empty()) throw DaemonError::invalid("this file needs its passphrase");
    const auto plain = unseal(pbkdf2SHA256(*passphrase, *salt, secrets->iterations), *box);
    const auto wrong = [] { return DaemonError::invalid("wrong passphrase"); };
    // A failed tag looks the same for a wrong key and for altered data, so both get this answer.
    if (!plain) throw wrong();
    // With exceptions turned off, text that is not JSON yields a discarded value, which the object
    // check then rejects.
    const nlohmann::json map = nlohmann::json::parse(*plain, nullptr, false);
    if (!map.is_object()) throw wrong();
    Passwords out;
    for (const auto& [id, password] : map.items()) {
        // One value that is not text fails the whole call, so a caller never receives a partial
        // set.
        if (!password.is_string()) throw wrong();
        out[id] = password.get<std::string>();
    }
    return out;
}

std::vector<DBConnection> ConnectionBundles::select(const std::vector<DBConnection>& list,
                                                    const std::optional<std::vector<std::string>>& ids) {
    // Absent and empty differ: no `ids` takes the whole list, an empty `ids` takes nothing.
    if (!ids) return list;
    std::vector<DBConnection> out;
    for (const DBConnection& c : list)
        if (std::find(ids->begin(), ids->end(), c.id) != ids->end()) out.push_back(c);
    return out;
}

std::optional<DBConnection> ConnectionBundles::fromOtherDevice(const DBConnection& incoming,
                                                               const std::optional<DBConnection>& saved) {
    if (incoming.kind.isSQLite()) {
        // For SQLite the database field must match the saved one exactly, so an import cannot
        // point a connection at another file.
        if (!saved || !saved->kind.isSQLite() || saved->database != incoming.database) return std::nullopt;
    } else if (saved && saved->kind.isSQLite()) {
        // The reverse swap is refused too: a saved SQLite connection cannot be replaced by one of
        // another kind.
        return std::nullopt;
    }
    // Everything is taken from the incoming connection first, then the three access settings are
    // overwritten, so values for them in the bundle have no effect.
    DBConnection out = incoming;
    out.access = saved ? saved->access : DBAccess::ReadOnly;
    out.remoteWrites = saved ? saved->remoteWrites : false;
    out.agentQueries = saved ? saved->agentQueries : std::nullopt;
    return out;
}

}  // namespace tolvan
