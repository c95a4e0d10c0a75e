#pragma once
// Secrets in a map for the life of the object; for tests and throwaway boxes.
// Thread-safe; never fails.

#include <map>
#include <mutex>

#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {

class MemorySecretStore final : public SecretStore {
public:
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::optional<std::string>& value) override;

private:
    std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, std::string> storage_;
};

}  // namespace tolvan
