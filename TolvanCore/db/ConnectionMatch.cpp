/*
 * Decides whether two connection records point at the same database or server by comparing
 * normalised text, without contacting any server. The list searches scan in order and return the
 * first match. For server kinds both rest on one test of kind, host and port, which sameDatabase
 * extends with the database name; SQLite is matched by file path instead.
 */
#include "TolvanCore/db/ConnectionMatch.h"

#include <filesystem>
#include <system_error>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Folds MariaDB into "mysql" so the two compare equal; an unknown kind is compared by its own
// text.
std::string family(const DBKind& kind) {
    return kind.value() == DBKind::Case::Mariadb ? std::string("mysql") : kind.text();
}

// Absolute against the current folder, "." and ".." folded lexically; links
// are deliberately not resolved, so a file reached two ways counts twice.
std::string standardizedPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    // Normalising can leave a trailing slash, as in "/srv/data/", which the loop removes; the
    // length test keeps the root "/" intact.
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool sameServer(const DBConnection& a, const DBConnection& b) {
    return family(a.kind) == family(b.kind) &&
           ConnectionMatch::normalizedHost(a.host) == ConnectionMatch::normalizedHost(b.host) && a.port == b.port;
}

}  // namespace

std::string ConnectionMatch::normalizedHost(std::string_view host) {
    std::string lower = lowercased(host);
    // Brackets go first so that "[::1]" becomes "::1" and reaches the loopback test below; a host
    // of only brackets counts as empty.
    const auto first = lower.find_first_not_of("[]");
    if (first == std::string::npos) return "localhost";
    const auto last = lower.find_last_not_of("[]");
    lower = lower.substr(first, last - first + 1);
    if (lower == "localhost" || lower == "127.0.0.1" || lower == "::1") return "localhost";
    return lower;
}

bool ConnectionMatch::sameDatabase(const DBConnection& a, const DBConnection& b) {
    if (family(a.kind) != family(b.kind)) return false;
    // SQLite branches off before sameServer because host and port do not identify a file, and its
    // path is compared with letter case kept.
    if (a.kind.isSQLite()) return standardizedPath(a.database) == standardizedPath(b.database);
    return sameServer(a, b) && lowercased(a.database) == lowercased(b.database);
}

std::optional<std::string> ConnectionMatch::savedID(const DBConnection& matching,
                                                    const std::vector<DBConnection>& saved) {
    for (const DBConnection& s : saved)
        if (sameDatabase(matching, s)) return s.id;
    return std::nullopt;
}

std::optional<DBConnection> ConnectionMatch::firstOnSameServer(const DBConnection& connection,
                                                               const std::vector<DBConnection>& saved) {
    if (connection.kind.isSQLite()) return std::nullopt;
    for (const DBConnection& s : saved)
        if (sameServer(connection, s)) return s;
    return std::nullopt;
}

}  // namespace tolvan
