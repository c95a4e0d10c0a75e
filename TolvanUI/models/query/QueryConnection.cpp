/*
 * Fills all four callbacks at construction, so each question has an answer before the window
 * installs its own, and defines schema() here, where DBSchema is a complete type.
 */
#include "TolvanUI/models/query/QueryConnection.h"

#include <utility>

#include "TolvanCore/db/schema/DBSchema.h"

namespace tolvan::ui {

QueryConnection::QueryConnection(std::string id)
    : id_(std::move(id)),
      accessOf_([](const std::string&) { return DBAccess::ReadOnly; }),
      dialectOf_([](const std::string&) { return SQLDialect::postgres; }),
      kindOf_([](const std::string&) { return std::optional<DBKind>(); }),
      schemaOf_([](const std::string&) { return std::optional<DBSchema>(); }) {}

std::optional<DBSchema> QueryConnection::schema() const { return schemaOf_(id_); }

}  // namespace tolvan::ui
