#pragma once
// An in-memory secret store that can be switched to fail every call, as a
// locked or vanished keyring does; it counts its reads. Not thread-safe in
// its switch: set it between calls.

#include <optional>
#include <string>

#include "TolvanDaemon/devices/SecretStore.h"
#include "tests/support/MemorySecretStore.h"

namespace tolvan::testing {

class SwitchableSecretStore final : public SecretStore {
public:
    std::optional<std::string> read(const std::string& key) override {
        ++reads;
        if (failing) throw SecretStoreError("keyring: the collection is locked");
        return inner.read(key);
    }
    void write(const std::string& key, const std::optional<std::string>& value) override {
        if (failing) throw SecretStoreError("keyring: the collection is locked");
        inner.write(key, value);
    }
    MemorySecretStore inner;
    bool failing = false;
    int reads = 0;
};

}  // namespace tolvan::testing
