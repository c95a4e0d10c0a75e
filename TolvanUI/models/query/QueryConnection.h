#pragma once
// The connection a query card runs on and what the window says about it:
// its access, dialect, kind and schema, each asked at the moment it is
// needed, so a change in the window counts at once. The defaults answer
// read-only, the postgres dialect, no kind and no schema. The id changes
// only when the card moves to another connection. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {
struct DBSchema;
}  // namespace tolvan

namespace tolvan::ui {

class QueryConnection {
public:
    using AccessOf = std::function<DBAccess(const std::string&)>;
    using DialectOf = std::function<SQLDialect(const std::string&)>;
    using KindOf = std::function<std::optional<DBKind>(const std::string&)>;
    using SchemaOf = std::function<std::optional<DBSchema>(const std::string&)>;

    explicit QueryConnection(std::string id);

    const std::string& id() const { return id_; }
    // The card moved to another connection.
    void moveTo(std::string id) { id_ = std::move(id); }

    // The callbacks the window installs.
    void setAccessOf(AccessOf f) { accessOf_ = std::move(f); }
    void setDialectOf(DialectOf f) { dialectOf_ = std::move(f); }
    void setKindOf(KindOf f) { kindOf_ = std::move(f); }
    void setSchemaOf(SchemaOf f) { schemaOf_ = std::move(f); }

    DBAccess access() const { return accessOf_(id_); }
    SQLDialect dialect() const { return dialectOf_(id_); }
    std::optional<DBKind> kind() const { return kindOf_(id_); }
    std::optional<DBSchema> schema() const;

private:
    std::string id_;
    AccessOf accessOf_;
    DialectOf dialectOf_;
    KindOf kindOf_;
    SchemaOf schemaOf_;
};

}  // namespace tolvan::ui
