#include "TolvanUI/models/workspace/RailPlan.h"

#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui::RailPlan {

std::vector<RailRow> rows(const Workspace& workspace) {
    std::vector<RailRow> out;
    const auto active = workspace.activeCard();
    int number = 0;
    for (const auto& card : workspace.cards()) {
        RailRow row;
        row.id = card->id();
        row.number = ++number;
        row.kind = card->model().kind();
        row.title = card->model().title();
        row.selected = active && active->id() == row.id;
        row.split = workspace.splitId() == row.id;
        if (row.split) row.splitToolTip = QStringLiteral("In the split column.");
        row.flagged = card->flagged();
        row.indented = card->origin().has_value();
        row.toolTip = row.title;
        if (card->origin()) row.toolTip += QStringLiteral("\n↰ ") + QString::fromStdString(card->origin()->label);
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<RailMenuItem> menu(const Workspace& workspace, const Uuid& id) {
    using A = RailMenuItem::Action;
    std::vector<RailMenuItem> items;
    const auto card = workspace.card(id);
    if (!card) return items;
    if (workspace.splitId() == id) items.push_back({A::CloseSplit, QStringLiteral("Close Split"), true});
    else items.push_back({A::OpenInSplit, QStringLiteral("Open in Split"), workspace.cards().size() >= 2});
    items.push_back({A::ToggleFlag, card->flagged() ? QStringLiteral("Unflag") : QStringLiteral("Flag"), true});
    items.push_back({A::Separator, {}, true});
    items.push_back({A::Close, QStringLiteral("Close"), true});
    if (!workspace.closed().empty())
        items.push_back({A::Reopen, QStringLiteral("Reopen ") + workspace.closed().back().title, true});
    return items;
}

void click(Workspace& workspace, const Uuid& id, bool alternate) {
    if (!workspace.isOpen(id)) return;
    if (!alternate || workspace.splitId() == id) workspace.setFocusedId(id);
    else workspace.split(id);
}

void run(Workspace& workspace, const Uuid& id, RailMenuItem::Action action) {
    using A = RailMenuItem::Action;
    const auto card = workspace.card(id);
    if (!card) return;
    switch (action) {
    case A::CloseSplit: workspace.setSplitId(std::nullopt); break;
    case A::OpenInSplit: workspace.split(id); break;
    case A::ToggleFlag: card->setFlagged(!card->flagged()); break;
    case A::Close: workspace.closeCards({id}); break;
    case A::Reopen:
    case A::Separator: break;
    }
}

}  // namespace tolvan::ui::RailPlan
