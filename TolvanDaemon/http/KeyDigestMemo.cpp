#include "TolvanDaemon/http/KeyDigestMemo.h"

#include <openssl/crypto.h>

#include "TolvanCore/text/HexString.h"

namespace tolvan {

std::string KeyDigestMemo::digest(std::string_view key) {
    {
        std::scoped_lock lock(mutex_);
        if (!digest_.empty() && key_.size() == key.size() && CRYPTO_memcmp(key_.data(), key.data(), key.size()) == 0)
            return digest_;
    }
    // Hashed outside the lock; the digest never depends on what the store holds.
    std::string hashed = sha256Hex(key);
    std::scoped_lock lock(mutex_);
    key_.assign(key);
    digest_ = hashed;
    return hashed;
}

}  // namespace tolvan
