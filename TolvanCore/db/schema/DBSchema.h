#pragma once
// The schema of one connection as the box loaded it, with the lookups that
// tie result columns and editor words to it. Pure functions; never fail.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan {

struct DBSchema {
    std::vector<DBTable> tables;  // in the order the driver gives them
    // Server-level rights of the login, by name; absent when not read.
    std::optional<std::vector<std::string>> serverAccess;
    std::optional<DBKind> kind;

    // The first table with exactly this schema and name (case-sensitive).
    const DBTable* table(std::string_view schema, std::string_view name) const;
    // The first table whose oid is present and equal.
    const DBTable* table(std::uint32_t oid) const;
    // The kind's family; postgres when the kind is unknown or absent.
    SQLDialect::Family dialect() const;
    bool hasServerAccess() const { return serverAccess && !serverAccess->empty(); }
    // Lower-cased column names map to Attribute, then table names to Type
    // (a table name wins over a column of the same name).
    std::unordered_map<std::string, SyntaxToken::Kind> identifierKinds() const;
    // Fills each column's `references` from the foreign keys, where the
    // column comes from a table of the schema; a present reference is kept.
    std::vector<QueryResult::Column> withReferences(std::vector<QueryResult::Column> columns) const;

    bool operator==(const DBSchema&) const = default;
};

void to_json(nlohmann::json& j, const DBSchema& v);
void from_json(const nlohmann::json& j, DBSchema& v);

}  // namespace tolvan
