#pragma once
// The PostgreSQL side of the server-rights check: a login's role row turned
// into right names, and the refusal of statements that could use such rights
// to reach outside a read-only transaction (server files, server programs,
// other connections, code the check cannot read). Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/query/QueryResult.h"

namespace tolvan {

// The one right of a login whose role row could not be read.
inline constexpr std::string_view kRoleRightsUnreadable = "rights that could not be read (the role query failed)";

// The first row of the role statement (superuser, then membership in
// pg_execute_server_program, pg_write_server_files and
// pg_read_server_files, each "true" or "false") as right names, in that
// order; none or a row of other than four cells reads as unreadable.
std::vector<std::string> roleRights(const std::optional<QueryResult::Row>& row);

// The refusal of a statement for a login with these rights, or none.
// Empty rights refuse nothing.
std::optional<std::string> postgresGuard(std::string_view sql, const std::vector<std::string>& rights);

// "refused: <what>, and this connection's role has <rights>. ..."
std::string serverRightsRefusal(std::string_view what, const std::vector<std::string>& rights);

// The transaction control statement of the text, named for a refusal
// ("COMMIT", "START TRANSACTION", "ROLLBACK TO", ...), or none. Every
// statement between top-level ";" counts, each read from its first word on
// (past comments, empty statements and stray symbols). The two-phase COMMIT /
// ROLLBACK PREPARED are not counted: the server refuses them itself inside a
// transaction.
std::optional<std::string> postgresTransactionControl(std::string_view sql);

// The functions that reach outside a read-only transaction.
const std::vector<std::string_view>& guardedFunctionNames();

}  // namespace tolvan
