// The window's workspace goes with the window, so it tells whether the card
// lookup is still there.
#include "TolvanUI/models/table/TableCardRestore.h"

#include "TolvanCore/db/DBSchema.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

std::optional<DBTable> tableRestoreLookup(const CardOpeners& openers, const std::string& connection,
                                          const std::string& schema, const std::string& name) {
    const DBSchema* loaded = openers.cachedSchema(connection);
    if (!loaded) return std::nullopt;
    const DBTable* table = loaded->table(schema, name);
    return table ? std::optional(*table) : std::nullopt;
}

// Asks for the schema again (forced when none is cached, since a cached one
// answers at once) and looks the table up; none while it is still missing.
QCoro::Task<std::optional<DBTable>> tableRestoreResolve(CardLookup* cards, QPointer<Workspace> window,
                                                        std::string connection, std::string schema, std::string name) {
    if (!window) co_return std::nullopt;
    const bool force = cards->openers().cachedSchema(connection) == nullptr;
    co_await cards->openers().ensureSchema(connection, force);
    if (!window) co_return std::nullopt;
    co_return tableRestoreLookup(cards->openers(), connection, schema, name);
}

}  // namespace

std::unique_ptr<TableCardModel> TableCardRestore::make(const CardBody& body, CardLookup& cards) {
    const auto* stored = body.as<CardBody::Table>();
    if (!stored) return nullptr;
    CardOpeners& openers = cards.openers();
    const std::optional<DBTable> found = tableRestoreLookup(openers, stored->connection, stored->schema, stored->table);
    auto model =
        std::make_unique<TableCardModel>(openers.calls(), openers.clock(), stored->connection,
                                         found ? *found : placeholder(stored->schema, stored->table), stored->filters);
    model->setInitialSort(stored->sort);
    model->setAccessOf(openers.accessOf());
    model->setDialectOf(openers.dialectOf());
    CardLookup* lookup = &cards;
    const QPointer<Workspace> window(&cards.workspace());
    if (!found) {
        model->loads().setResolveTable(
            [lookup, window, connection = stored->connection, schema = stored->schema, name = stored->table] {
                return tableRestoreResolve(lookup, window, connection, schema, name);
            });
    }
    const bool awaitSchema =
        !found && openers.connection(stored->connection) && openers.cachedSchema(stored->connection) == nullptr;
    auto loading = restoreLoad(QPointer<TableCardModel>(model.get()), lookup, window, awaitSchema);
    return model;
}

DBTable TableCardRestore::placeholder(const std::string& schema, const std::string& name) {
    DBTable table;
    table.schema = schema;
    table.name = name;
    table.kind = DBTable::Kind::Table;
    return table;
}

QCoro::Task<> TableCardRestore::restoreLoad(QPointer<TableCardModel> model, CardLookup* cards,
                                            QPointer<Workspace> window, bool awaitSchema) {
    if (awaitSchema && window && model) {
        const std::string connection = model->connectionId();
        co_await cards->openers().ensureSchema(connection, false);
        if (!model) co_return;
        if (window) {
            if (auto table =
                    tableRestoreLookup(cards->openers(), connection, model->table().schema, model->table().name)) {
                model->setTable(std::move(*table));
                model->loads().setResolveTable(nullptr);
            }
        }
    }
    if (model) co_await model->loads().load(BrowsePosition::first());
}

}  // namespace tolvan::ui
