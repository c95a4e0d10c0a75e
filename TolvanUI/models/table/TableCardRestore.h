#pragma once
// A stored table card made again from its body: the table from the window's
// loaded schema, or a placeholder and a way to look it up later when the
// table or the connection is gone. Building never waits; the schema is
// awaited by the card's first load. GUI thread only.

#include <memory>
#include <string>

#include <QCoroTask>
#include <QPointer>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan {
struct CardBody;
}  // namespace tolvan

namespace tolvan::ui {

class CardLookup;
class OpenCards;
class SchemaReads;
class TableCardModel;

class TableCardRestore {
public:
    // Wired to the window like an opened card, and its first page is on its
    // way. None for a body of another kind. Never waits.
    static std::unique_ptr<TableCardModel> make(const CardBody& body, CardLookup& cards, SchemaReads& schemas);
    // The placeholder of a table that is not (or no longer) in the schema.
    static DBTable placeholder(const std::string& schema, const std::string& name);

private:
    // A rebuilt card's first load: waits for the connection's schema when it
    // is known but not loaded, takes the table from it, then loads.
    static QCoro::Task<> restoreLoad(QPointer<TableCardModel> model, SchemaReads* schemas, QPointer<OpenCards> window,
                                     bool awaitSchema);
};

}  // namespace tolvan::ui
