/*
 * Looks up tables in a loaded schema, classifies its identifiers and links result columns to the
 * tables they reference. Lookups are linear scans over the table list, and the linking step builds
 * on the oid lookup and DBTable::foreignKey.
 */
#include "TolvanCore/db/schema/DBSchema.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

constexpr auto kDBSchemaFields = [](auto& v, auto& field) {
    field("tables", v.tables);
    field("serverAccess", v.serverAccess);
    field("kind", v.kind);
};

}  // namespace

const DBTable* DBSchema::table(std::string_view schema, std::string_view name) const {
    // The result points into `tables`, so it is valid only while that vector is neither changed
    // nor destroyed.
    for (const DBTable& t : tables)
        if (t.schema == schema && t.name == name) return &t;
    return nullptr;
}

const DBTable* DBSchema::table(std::uint32_t oid) const {
    for (const DBTable& t : tables)
        if (t.oid && *t.oid == oid) return &t;
    return nullptr;
}

SQLDialect::Family DBSchema::dialect() const { return kind ? kind->dialect() : SQLDialect::Family::Postgres; }

std::unordered_map<std::string, SyntaxToken::Kind> DBSchema::identifierKinds() const {
    std::unordered_map<std::string, SyntaxToken::Kind> kinds;
    for (const DBTable& t : tables)
        for (const DBColumn& c : t.columns) kinds[lowercased(c.name)] = SyntaxToken::Kind::Attribute;
    // Runs after the column pass because assignment overwrites: with a column and a table both
    // called "status", the entry ends up as Type.
    for (const DBTable& t : tables) kinds[lowercased(t.name)] = SyntaxToken::Kind::Type;
    return kinds;
}

std::vector<QueryResult::Column> DBSchema::withReferences(std::vector<QueryResult::Column> columns) const {
    for (QueryResult::Column& column : columns) {
        // Both the table oid and the column number are needed below, where they are dereferenced
        // without another test.
        if (column.references || !column.sourceTable || !column.sourceColumn) continue;
        const DBTable* source = table(*column.sourceTable);
        if (!source) continue;
        // Only the first table with that oid is searched.
        for (const DBColumn& c : source->columns) {
            if (c.number && *c.number == *column.sourceColumn) {
                // Stays empty when the column is not a single-column foreign key. The search ends
                // here either way, since the column has been found.
                column.references = source->foreignKey(c.name);
                break;
            }
        }
    }
    return columns;
}

void to_json(nlohmann::json& j, const DBSchema& v) { encodeRecord(j, v, kDBSchemaFields); }
void from_json(const nlohmann::json& j, DBSchema& v) {
    // Starts from defaults, so a reused object keeps nothing of its earlier content in a field
    // that decoding leaves alone.
    v = DBSchema{};
    decodeRecord(j, v, kDBSchemaFields, "DBSchema");
}

}  // namespace tolvan
