#pragma once
// The entity tag of a schema: a double quote, the lower-case hexadecimal
// 64-bit FNV-1a hash of the schema's wire JSON (sorted keys), a double quote.
// Equal schemas give equal tags whatever order they were built in. Pure; any
// thread.

#include <string>

namespace tolvan {

struct DBSchema;

std::string schemaETag(const DBSchema& schema);

}  // namespace tolvan
