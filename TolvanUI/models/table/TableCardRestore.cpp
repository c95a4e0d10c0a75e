// The window's workspace goes with the window, so it tells whether the
// window's schema reads are still there.
#include "TolvanUI/models/table/TableCardRestore.h"

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"

namespace tolvan::ui {
namespace {

// Gives none both when the schema is not loaded and when it lacks the table. The table is returned
// as a copy, so callers can keep it across a wait without pointing into the loaded schema.
std::optional<DBTable> tableRestoreLookup(const SchemaReads& schemas, const std::string& connection,
                                          const std::string& schema, const std::string& name) {
    const DBSchema* loaded = schemas.schema(connection);
    if (!loaded) return std::nullopt;
    const DBTable* table = loaded->table(schema, name);
    return table ? std::optional(*table) : std::nullopt;
}

// Asks for the schema again (forced when none is cached, since a cached one
// answers at once) and looks the table up; none while it is still missing.
QCoro::Task<std::optional<DBTable>> tableRestoreResolve(SchemaReads* schemas, QPointer<OpenCards> window,
                                                        std::string connection, std::string schema, std::string name) {
    if (!window) co_return std::nullopt;
    const bool force = schemas->schema(connection) == nullptr;
    co_await schemas->ensureSchema(connection, force);
    // `schemas` is a bare pointer, so the window is tested again after the wait, before the lookup
    // reads through it.
    if (!window) co_return std::nullopt;
    co_return tableRestoreLookup(*schemas, connection, schema, name);
}

}  // namespace

std::unique_ptr<TableCardModel> TableCardRestore::make(const CardBody& body, CardLookup& cards, SchemaReads& schemas) {
    const auto* stored = body.as<CardBody::Table>();
    if (!stored) return nullptr;
    const std::optional<DBTable> found = tableRestoreLookup(schemas, stored->connection, stored->schema, stored->table);
    auto model =
        std::make_unique<TableCardModel>(cards.calls(), cards.clock(), stored->connection,
                                         found ? *found : placeholder(stored->schema, stored->table), stored->filters);
    // Sort, access and dialect are set before restoreLoad is called, because a QCoro task starts
    // running at once and its load needs them in place.
    model->setInitialSort(stored->sort);
    model->setAccessOf(schemas.accessOf());
    model->setDialectOf(schemas.dialectOf());
    SchemaReads* reads = &schemas;
    const QPointer<OpenCards> window(&cards.workspace());
    if (!found) {
        // The names are captured as copies: `stored` points into `body`, which may be gone when
        // the resolver runs.
        model->loads().setResolveTable(
            [reads, window, connection = stored->connection, schema = stored->schema, name = stored->table] {
                return tableRestoreResolve(reads, window, connection, schema, name);
            });
    }
    // Waiting helps only when the connection is known and its schema is not loaded yet. If the
    // schema is loaded but lacks the table, the first load goes ahead with the placeholder.
    const bool awaitSchema =
        !found && schemas.connection(stored->connection) && schemas.schema(stored->connection) == nullptr;
    // Dropping the task does not stop the coroutine. It holds the model weakly, as the caller owns
    // it and may delete it meanwhile.
    auto loading = restoreLoad(QPointer<TableCardModel>(model.get()), reads, window, awaitSchema);
    return model;
}

// Schema and name are enough for the card's title and for storing it again; the other fields keep
// their defaults until setTable brings the real table.
DBTable TableCardRestore::placeholder(const std::string& schema, const std::string& name) {
    DBTable table;
    table.schema = schema;
    table.name = name;
    table.kind = DBTable::Kind::Table;
    return table;
}

QCoro::Task<> TableCardRestore::restoreLoad(QPointer<TableCardModel> model, SchemaReads* schemas,
                                            QPointer<OpenCards> window, bool awaitSchema) {
    if (awaitSchema && window && model) {
        // A copy, since the model and its string may go during the wait.
        const std::string connection = model->connectionId();
        co_await schemas->ensureSchema(connection, false);
        if (!model) co_return;
        if (window) {
            if (auto table = tableRestoreLookup(*schemas, connection, model->table().schema, model->table().name)) {
                model->setTable(std::move(*table));
                // The table is known now, so the resolver that make() set is no longer needed.
                model->loads().setResolveTable(nullptr);
            }
        }
    }
    // Reached with or without a wait, and also when the table is still not found; the load then
    // asks by the placeholder's schema and name.
    if (model) co_await model->loads().load(BrowsePosition::first());
}

}  // namespace tolvan::ui
