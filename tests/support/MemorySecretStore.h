#pragma once
// Secrets in a map for the life of the object, for tests that need a box's
// secret store without a keyring or a file. Thread-safe; never fails.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan::testing {

class MemorySecretStore final : public SecretStore {
public:
    std::optional<std::string> read(const std::string& key) override {
        std::scoped_lock lock(mutex_);
        const auto it = storage_.find(key);
        if (it == storage_.end()) return std::nullopt;
        return it->second;
    }

    void write(const std::string& key, const std::optional<std::string>& value) override {
        std::scoped_lock lock(mutex_);
        if (value) storage_.insert_or_assign(key, *value);
        else storage_.erase(key);
    }

private:
    std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, std::string> storage_;
};

}  // namespace tolvan::testing
