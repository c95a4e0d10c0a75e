#pragma once
// The number that stands for a table of an engine without catalog ids
// (SQLite, MySQL): the 32-bit FNV-1a hash of "schema.table". The schema
// readers give it as a table's `oid`, and the sessions as the `sourceTable`
// of result columns, so a result column finds its table. Pure; any thread.

#include <cstdint>
#include <string_view>

namespace tolvan {

std::uint32_t tableOID(std::string_view schema, std::string_view table);

}  // namespace tolvan
