/*
 * Looks up, replaces and erases whole entries by connection, each under the one mutex.
 */
#include "TolvanDaemon/database/SchemaCache.h"

namespace tolvan {

std::optional<SchemaCache::Entry> SchemaCache::entry(const std::string& connection) const {
    std::scoped_lock lock(mutex_);
    const auto it = entries_.find(connection);
    if (it == entries_.end()) return std::nullopt;
    // Copied while the lock is held, so a later store or removal cannot change the caller's entry.
    return it->second;
}

void SchemaCache::store(const std::string& connection, Entry entry) {
    std::scoped_lock lock(mutex_);
    entries_.insert_or_assign(connection, std::move(entry));
}

void SchemaCache::remove(const std::string& connection) {
    std::scoped_lock lock(mutex_);
    entries_.erase(connection);
}

}  // namespace tolvan
