#pragma once
// The digest of the device key one connection presents, worked out once: a
// client sends the same key on every request, and hashing it each time costs
// more than the rest of the key check. Memory only, and gone with the
// connection. Thread-safe.

#include <mutex>
#include <string>
#include <string_view>

namespace tolvan {

class KeyDigestMemo {
public:
    // The key's SHA-256 in hex, as DeviceStore::keyHash gives it; hashed
    // only when `key` is not the one the last call was given (compared in
    // constant time).
    std::string digest(std::string_view key);

private:
    std::mutex mutex_;
    // guarded by mutex_
    std::string key_;
    std::string digest_;
};

}  // namespace tolvan
