#pragma once
// A column of a MySQL or MariaDB result as the server describes it, with the
// rules that name it for the box's result columns and turn each of its values
// into the text the box shows: binary values as "\x" and hexadecimal digits,
// BIT values as decimal numbers, everything else as UTF-8 (invalid sequences
// replaced). Pure functions; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "TolvanCore/query/QueryResult.h"

namespace tolvan {

struct MySQLColumn {
    static constexpr std::uint16_t kBinaryCharset = 63;
    static constexpr std::uint16_t kUnsignedFlag = 0x20;
    static constexpr std::uint16_t kEnumFlag = 0x100;
    static constexpr std::uint16_t kSetFlag = 0x800;

    std::string schema;
    std::string table;
    std::string orgTable;
    std::string name;
    std::string orgName;
    std::uint16_t charset = 0;  // collation number
    std::uint8_t type = 0;      // the server's field type code
    std::uint16_t flags = 0;
    std::uint8_t decimals = 0;

    bool operator==(const MySQLColumn&) const = default;

    // Geometry, or a string or blob type with the binary collation that is
    // neither an enum nor a set.
    bool isBinary() const;
    // "int unsigned", "varchar", "blob", "type 99", ...
    std::string typeName() const;
    // The box's result column: the label, the type name, and the source table
    // and column numbers of the schema reader when the server named them.
    QueryResult::Column resultColumn() const;
    // The text of one value given as its bytes.
    std::string cellText(std::string_view bytes) const;
};

// The column number of the schema reader: FNV-1a of "." + the lowercased
// name, top bit cleared.
std::int64_t mysqlColumnNumber(std::string_view name);

// "\x" followed by two lower-case hexadecimal digits per byte.
std::string hexText(std::string_view bytes);

// The shortest text that reads back to the same value, with ".0" on whole
// numbers and exponent forms for very large and small magnitudes.
std::string floatText(float value);
std::string doubleText(double value);

}  // namespace tolvan
