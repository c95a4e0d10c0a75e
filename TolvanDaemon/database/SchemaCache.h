#pragma once
// The last loaded schema of each connection with its entity tag, so a schema
// is read from the server only the first time and when a client asks for a
// fresh one. Memory only; starts empty with the database service.
//
// Thread rule: every method takes mutex_ for one lookup or store.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "TolvanCore/db/schema/DBSchema.h"

namespace tolvan {

class SchemaCache {
public:
    struct Entry {
        DBSchema schema;
        std::string etag;
        bool operator==(const Entry&) const = default;
    };

    std::optional<Entry> entry(const std::string& connection) const;
    // Replaces any older entry of the connection.
    void store(const std::string& connection, Entry entry);
    // Forgets the connection's schema (after its settings changed).
    void remove(const std::string& connection);

private:
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Entry> entries_;
};

}  // namespace tolvan
