// A stored query card made again from its body: its connection and SQL,
// wired to the window like an opened card. Nothing runs until the user runs it.
#include "TolvanUI/models/query/QueryCardModel.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/CardOpeners.h"

namespace tolvan::ui {

std::unique_ptr<QueryCardModel> QueryCardModel::make(const CardBody& body, AppModel& app) {
    const auto* stored = body.as<CardBody::Sql>();
    if (!stored) return nullptr;
    return app.openers().wireQueryCard(stored->connection, stored->query);
}

}  // namespace tolvan::ui
