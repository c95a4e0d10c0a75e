#pragma once
// Secrets in the desktop keyring through the freedesktop Secret Service
// (libsecret): one item per key, found by the attributes "service" (the
// store's service name) and "account" (the key). A write deletes the item
// and adds a new one. Stores with the same service name address the same
// items, in one program or several. Thread-safe (libsecret's synchronous
// calls may run on any thread); no lock of its own.

#include <string>

#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {

class SecretServiceSecretStore final : public SecretStore {
public:
    explicit SecretServiceSecretStore(std::string service = "tolvanbox") : service_(std::move(service)) {}

    const std::string& service() const { return service_; }

    // Throws SecretStoreError "keyring: ..." with the service's own message.
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::optional<std::string>& value) override;

    // True when a Secret Service answers on the session bus within
    // `timeoutMillis`. Never blocks longer: without DBUS_SESSION_BUS_ADDRESS
    // the answer is false at once.
    static bool isAvailable(int timeoutMillis = 2000);

private:
    std::string service_;
};

}  // namespace tolvan
