#pragma once
// The chosen store with a second one behind it. Writes go to the chosen
// store; a read that misses or fails there asks the other before it gives
// up, so secrets written while the keyring was away are still found. A copy
// in the other store is deleted once the chosen store holds the key's new
// value or its deletion, so no stale secret is read back later.
// Thread-safe as far as the two stores are.

#include <memory>

#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {

class FallbackSecretStore final : public SecretStore {
public:
    FallbackSecretStore(std::shared_ptr<SecretStore> chosen, std::shared_ptr<SecretStore> other)
        : chosen_(std::move(chosen)), other_(std::move(other)) {}

    // The chosen store's value; else the other's; else the chosen store's
    // failure, or nothing.
    std::optional<std::string> read(const std::string& key) override;
    // Fails when the chosen store fails. After a delete, a failure to delete
    // the other's copy is passed on too: the secret would otherwise live on.
    void write(const std::string& key, const std::optional<std::string>& value) override;

private:
    std::shared_ptr<SecretStore> chosen_;
    std::shared_ptr<SecretStore> other_;
};

}  // namespace tolvan
