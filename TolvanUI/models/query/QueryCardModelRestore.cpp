// A stored query card made again from its body: its connection and SQL,
// wired to the window like an opened card. Nothing runs until the user runs it.
#include "TolvanUI/models/query/QueryCardModel.h"

namespace tolvan::ui {

std::unique_ptr<QueryCardModel> QueryCardModel::make(const CardBody& body, const Wire& wire) {
    const auto* stored = body.as<CardBody::Sql>();
    if (!stored) return nullptr;
    return wire(stored->connection, stored->query);
}

}  // namespace tolvan::ui
