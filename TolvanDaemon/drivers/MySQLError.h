#pragma once
// Server errors of MySQL and MariaDB as the box reports them: the error code
// mapped onto a PostgreSQL SQLSTATE, the code kept in the detail ("mysql
// error 1146 (42S02)"), and the character position of a syntax error found
// from the message. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

struct MySQLError {
    // The SQLSTATE of a server error code; `serverState` (empty when the
    // server sent none) for codes without a mapping, else "HY000".
    static std::string sqlstate(unsigned code, std::string_view serverState);
    static DBError fromServer(unsigned code, std::string_view serverState, std::string message);
    // Whether the code refuses a login for want of a free connection: the
    // server's (1040), or the share of one login, set for all logins (1203)
    // or for this one (1226, which also names the login's other limits).
    static bool isConnectionLimit(unsigned code);
    // The 1-based character offset in `sql` of the fragment the server quoted
    // after "near '" (the length + 1 for an empty fragment); none when the
    // message quotes nothing that occurs in the statement.
    static std::optional<std::int64_t> syntaxPosition(std::string_view message, std::string_view sql);
};

}  // namespace tolvan
