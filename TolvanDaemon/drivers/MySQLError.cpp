/*
 * Translates server error codes and messages into the fields of a DBError. fromServer takes the
 * state from sqlstate and keeps the original code in the detail; syntaxPosition works on its own
 * from the message and the statement.
 */
#include "TolvanDaemon/drivers/MySQLError.h"

#include <unicode/utf8.h>

namespace tolvan {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes, so the two bytes of "é" count once.
std::int64_t characters(std::string_view text) {
    std::int64_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

std::string MySQLError::sqlstate(unsigned code, std::string_view serverState) {
    switch (code) {
        case 1028:
        case 1317:
        case 1969:
        case 3024: return "57014";
        case 1040:
        case 1203:
        case 1226: return "53300";
        case 1044:
        case 1142:
        case 1143:
        case 1227:
        case 1370: return "42501";
        case 1045:
        case 1698: return "28000";
        case 1048:
        case 1364: return "23502";
        case 1049: return "3D000";
        case 1053: return "57P01";
        case 1054: return "42703";
        case 1062:
        case 1586: return "23505";
        case 1064:
        case 1149: return "42601";
        case 1146: return "42P01";
        case 1205: return "55P03";
        case 1213: return "40P01";
        case 1216:
        case 1217:
        case 1451:
        case 1452: return "23503";
        case 1792: return "25006";
        default: break;
    }
    return serverState.empty() ? "HY000" : std::string(serverState);
}

// The same codes that sqlstate maps to 53300; a code added to one belongs in the other.
bool MySQLError::isConnectionLimit(unsigned code) { return code == 1040 || code == 1203 || code == 1226; }

DBError MySQLError::fromServer(unsigned code, std::string_view serverState, std::string message) {
    DBError error;
    error.sqlstate = sqlstate(code, serverState);
    error.message = std::move(message);
    std::string detail = "mysql error " + std::to_string(code);
    if (!serverState.empty()) detail += " (" + std::string(serverState) + ")";
    error.detail = std::move(detail);
    return error;
}

std::optional<std::int64_t> MySQLError::syntaxPosition(std::string_view message, std::string_view sql) {
    static constexpr std::string_view kNear = "near '";
    static constexpr std::string_view kAtLine = "' at line ";
    const std::size_t near = message.find(kNear);
    // Searched from the end, because the quoted fragment may itself contain "' at line ".
    const std::size_t atLine = message.rfind(kAtLine);
    if (near == std::string_view::npos || atLine == std::string_view::npos) return std::nullopt;
    const std::size_t from = near + kNear.size();
    // The closing marker may stand before the opening one; the length below would then wrap
    // around.
    if (atLine < from) return std::nullopt;
    const std::string_view fragment = message.substr(from, atLine - from);
    if (fragment.empty()) return characters(sql) + 1;
    const std::size_t at = sql.find(fragment);
    if (at == std::string_view::npos) return std::nullopt;
    return characters(sql.substr(0, at)) + 1;
}

}  // namespace tolvan
