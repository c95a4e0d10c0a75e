#pragma once
// The window's connections and their loaded schemas as cards read them: a
// connection by its id, a connection's schema and the identifier kinds its
// completion and highlighting use, loading a schema, the closures through
// which grid cards learn a connection's access, dialect, kind and schema,
// and a signal when a schema was stored or dropped. Implemented by the
// window's ConnectionSchemas. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan {
struct DBConnection;
struct DBSchema;
}  // namespace tolvan

namespace tolvan::ui {

class SchemaReads : public QObject {
    Q_OBJECT
public:
    // Lower-cased identifier to its kind: columns are attributes, tables types.
    using IdentifierKinds = std::unordered_map<std::string, SyntaxToken::Kind>;
    using AccessOf = std::function<DBAccess(const std::string&)>;
    using DialectOf = std::function<SQLDialect(const std::string&)>;
    using KindOf = std::function<std::optional<DBKind>(const std::string&)>;
    using SchemaOf = std::function<std::optional<DBSchema>(const std::string&)>;

    explicit SchemaReads(QObject* parent = nullptr) : QObject(parent) {}

    // Looks among every connection of the box, not only the project's; none
    // for an unknown id.
    virtual const DBConnection* connection(const std::string& id) const = 0;
    // None before the connection's schema is loaded.
    virtual const DBSchema* schema(const std::string& id) const = 0;
    // The identifier kinds of a loaded schema, built once and kept until a
    // schema is stored or a connection saved or deleted; empty (and not
    // kept) before the schema is loaded. Never null.
    virtual std::shared_ptr<const IdentifierKinds> schemaIdentifiers(const std::string& id) = 0;
    // Loads the schema unless it is there or failed less than 30 s ago;
    // `force` always loads (joining a load that runs) and always shows its
    // failure. One load per connection at a time; never fails.
    virtual QCoro::Task<> ensureSchema(std::string id, bool force) = 0;

    // Each closure reads through connection() and schema() while these reads
    // are there, and answers readOnly, postgres and none once they are gone
    // or the connection is unknown.
    AccessOf accessOf() const;
    DialectOf dialectOf() const;
    KindOf kindOf() const;
    SchemaOf schemaOf() const;

Q_SIGNALS:
    void schemasChanged();
};

}  // namespace tolvan::ui
