#pragma once
// Whether two connections reach the same database or the same server, so a
// database found in a worktree's environment files can be matched to a saved
// connection. Pure; reads only the process's current folder (for relative
// SQLite paths).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct DBConnection;

struct ConnectionMatch {
    // Lower case, "[" and "]" trimmed from both ends; "localhost",
    // "127.0.0.1", "::1" and the empty host all become "localhost".
    static std::string normalizedHost(std::string_view host);

    // Same kind family (mysql and mariadb are one); SQLite: the same file path
    // made absolute and standardised; others: same normalised host, same port,
    // database names equal ignoring letter case.
    static bool sameDatabase(const DBConnection& a, const DBConnection& b);

    // The id of the first saved connection that is the same database.
    static std::optional<std::string> savedID(const DBConnection& matching, const std::vector<DBConnection>& saved);

    // The first saved connection on the same server (family, host, port); none
    // for SQLite.
    static std::optional<DBConnection> firstOnSameServer(const DBConnection& connection,
                                                         const std::vector<DBConnection>& saved);
};

}  // namespace tolvan
