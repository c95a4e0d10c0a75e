/*
 * Turns a column's type code, collation number and flags into the names and texts shown for it.
 * resultColumn builds on typeName, while cellText asks isBinary whether a value becomes
 * hexadecimal digits or text. The source numbers come from tableOID hashes, so they need no lookup
 * on the server but must be computed just as the schema reader does it.
 */
#include "TolvanDaemon/drivers/MySQLColumn.h"

#include <charconv>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

// ASCII names, the usual case, skip ICU. Other names are lowercased with the root locale, so that
// the hash built on the result does not change with the machine's language.
std::string lowercasedName(std::string_view name) {
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string out;
    if (ascii) {
        out.assign(name);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

template <class T>
std::string shortestText(T value) {
    // Both cases return before the ".0" step below, which would otherwise turn "inf" into "inf.0".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, end);
    // to_chars writes 3.0 as "3", which becomes "3.0" here; "1e+20" has an exponent and stays as
    // it is.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

}  // namespace

bool MySQLColumn::isBinary() const {
    if (type == 255) return true;
    const bool stringType = type == 15 || (type >= 249 && type <= 254);
    // The server gives numbers and dates the binary collation too, so the collation alone does not
    // decide. JSON (245) is not among the string types and stays text.
    return charset == kBinaryCharset && stringType && (flags & (kEnumFlag | kSetFlag)) == 0;
}

std::string MySQLColumn::typeName() const {
    const bool binary = charset == kBinaryCharset;
    std::string name;
    switch (type) {
        case 0:
        case 246: name = "decimal"; break;
        case 1: name = "tinyint"; break;
        case 2: name = "smallint"; break;
        case 3: name = "int"; break;
        case 4: name = "float"; break;
        case 5: name = "double"; break;
        case 6: name = "null"; break;
        case 7:
        case 17: name = "timestamp"; break;
        case 8: name = "bigint"; break;
        case 9: name = "mediumint"; break;
        case 10:
        case 14: name = "date"; break;
        case 11:
        case 19: name = "time"; break;
        case 12:
        case 18: name = "datetime"; break;
        case 13: name = "year"; break;
        case 15:
        case 253: name = binary ? "varbinary" : "varchar"; break;
        case 16: name = "bit"; break;
        case 245: name = "json"; break;
        case 247: name = "enum"; break;
        case 248: name = "set"; break;
        case 249:
        case 250:
        case 251:
        case 252: name = binary ? "blob" : "text"; break;
        // Enum and set columns usually arrive as type 254 with a flag, so the flags are tested
        // before the collation.
        case 254: name = (flags & kEnumFlag) ? "enum" : (flags & kSetFlag) ? "set" : binary ? "binary" : "char"; break;
        case 255: name = "geometry"; break;
        default: name = "type " + std::to_string(type); break;
    }
    if ((flags & kUnsignedFlag) != 0) {
        switch (type) {
            case 0:
            case 246:
            case 1:
            case 2:
            case 9:
            case 3:
            case 8:
            case 4:
            case 5: name += " unsigned"; break;
            default: break;
        }
    }
    return name;
}

QueryResult::Column MySQLColumn::resultColumn() const {
    QueryResult::Column column;
    column.name = name;
    column.type = typeName();
    // A computed column such as COUNT(*) has no original table or name; its source fields then
    // keep their defaults. orgName is hashed rather than name, so an alias still leads to the real
    // column.
    if (!schema.empty() && !orgTable.empty() && !orgName.empty()) {
        column.sourceTable = tableOID(schema, orgTable);
        column.sourceColumn = mysqlColumnNumber(orgName);
    }
    return column;
}

std::string MySQLColumn::cellText(std::string_view bytes) const {
    if (type == 16) {
        std::uint64_t value = 0;
        // The first byte is the most significant: 0x01 0x02 gives 1 * 256 + 2 = "258". An empty
        // value gives "0".
        for (char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
        return std::to_string(value);
    }
    if (isBinary()) return hexText(bytes);
    return withValidUtf8(bytes);
}

std::int64_t mysqlColumnNumber(std::string_view name) {
    // The same hash as a table's number, over "." and the lowercased name:
    // tableOID of an empty schema is exactly that.
    return static_cast<std::int64_t>(tableOID("", lowercasedName(name)) & 0x7FFFFFFFu);
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.resize(2 + 2 * bytes.size());
    out[0] = '\\';
    out[1] = 'x';
    std::size_t at = 2;
    for (char c : bytes) {
        // Without the unsigned cast, a byte from 0x80 up could be negative and index before the
        // digit table.
        const auto b = static_cast<unsigned char>(c);
        out[at++] = kDigits[b >> 4];
        out[at++] = kDigits[b & 0xF];
    }
    return out;
}

std::string floatText(float value) { return shortestText(value); }
std::string doubleText(double value) { return shortestText(value); }

}  // namespace tolvan
