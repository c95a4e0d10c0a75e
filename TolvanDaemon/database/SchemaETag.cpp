#include "TolvanDaemon/database/SchemaETag.h"

#include <cstdint>
#include <cstdio>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {

std::string schemaETag(const DBSchema& schema) {
    std::string bytes;
    try {
        bytes = encodeJson(schema);
    } catch (const std::exception&) {
        // A schema that cannot be encoded gets the tag of no bytes.
    }
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "\"%llx\"", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace tolvan
