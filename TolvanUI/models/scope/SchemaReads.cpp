/*
 * Builds the closures cards keep for asking about a connection by id; each looks the connection or
 * schema up anew on every call, so later changes show without making a new closure.
 */
#include "TolvanUI/models/scope/SchemaReads.h"

#include <QPointer>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"

namespace tolvan::ui {
namespace {

// A connection's dialect is its kind's; an unknown kind writes like PostgreSQL.
SQLDialect schemaReadsDialect(const DBConnection& connection) {
    switch (connection.kind.value()) {
        case DBKind::Case::Sqlite: return SQLDialect::sqlite;
        case DBKind::Case::Mysql: return SQLDialect::mysql;
        case DBKind::Case::Mariadb: return SQLDialect::mariadb;
        default: return SQLDialect::postgres;
    }
}

}  // namespace

SchemaReads::AccessOf SchemaReads::accessOf() const {
    // The closure holds a QPointer rather than this, since it may outlive the object; the pointer
    // then turns null and the fallback below is answered.
    QPointer<const SchemaReads> reads(this);
    return [reads](const std::string& id) {
        const DBConnection* found = reads ? reads->connection(id) : nullptr;
        // An id that can't be resolved gets the access that permits no writes.
        return found ? found->access : DBAccess::ReadOnly;
    };
}

SchemaReads::DialectOf SchemaReads::dialectOf() const {
    QPointer<const SchemaReads> reads(this);
    return [reads](const std::string& id) {
        const DBConnection* found = reads ? reads->connection(id) : nullptr;
        return found ? schemaReadsDialect(*found) : SQLDialect::postgres;
    };
}

SchemaReads::KindOf SchemaReads::kindOf() const {
    QPointer<const SchemaReads> reads(this);
    // The return type is spelled out because nullopt and a DBKind would otherwise deduce to
    // different types.
    return [reads](const std::string& id) -> std::optional<DBKind> {
        const DBConnection* found = reads ? reads->connection(id) : nullptr;
        if (!found) return std::nullopt;
        return found->kind;
    };
}

SchemaReads::SchemaOf SchemaReads::schemaOf() const {
    QPointer<const SchemaReads> reads(this);
    return [reads](const std::string& id) -> std::optional<DBSchema> {
        const DBSchema* found = reads ? reads->schema(id) : nullptr;
        if (!found) return std::nullopt;
        // Copies the whole schema, so the caller's value stays valid when the stored one is
        // replaced.
        return *found;
    };
}

}  // namespace tolvan::ui
