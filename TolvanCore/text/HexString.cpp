#include "TolvanCore/text/HexString.h"

#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace tolvan {

void appendHexByte(std::string& out, unsigned char byte, HexCase letters) {
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    const char* digits = letters == HexCase::Upper ? kUpper : kLower;
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0f]);
}

std::string hexString(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) appendHexByte(out, static_cast<unsigned char>(c));
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

// EVP_sha256() makes every digest look the algorithm up in the provider
// tables again, under their locks; the box hashes a device key on every
// request, so the algorithm is fetched once and kept for the process.
const EVP_MD* hexStringSha256() {
    static const EVP_MD* const fetched = [] {
        const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        return md ? md : EVP_sha256();
    }();
    return fetched;
}

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A one-shot digest allocates a context and the provider's state for it and
// frees both again, which costs more than hashing a key; each thread keeps
// one context and starts it afresh for every digest.
EVP_MD_CTX* hexStringDigestContext() {
    thread_local const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    return context.get();
}

}  // namespace

std::string sha256Hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_MD_CTX* context = hexStringDigestContext();
    if (!context || EVP_DigestInit_ex2(context, hexStringSha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context, text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context, digest.data(), &size) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    return hexString(std::string_view(reinterpret_cast<const char*>(digest.data()), size));
}

}  // namespace tolvan
