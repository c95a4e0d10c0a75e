/*
 * Keeps secrets in a map under one lock, held for the whole of each call; read hands out a copy,
 * and writing no value erases the key, present or not.
 */
#include "TolvanDaemon/devices/MemorySecretStore.h"

namespace tolvan {

std::optional<std::string> MemorySecretStore::read(const std::string& key) {
    std::scoped_lock lock(mutex_);
    const auto it = storage_.find(key);
    if (it == storage_.end()) return std::nullopt;
    return it->second;
}

void MemorySecretStore::write(const std::string& key, const std::optional<std::string>& value) {
    std::scoped_lock lock(mutex_);
    if (value)
        storage_.insert_or_assign(key, *value);
    else
        storage_.erase(key);
}

}  // namespace tolvan
