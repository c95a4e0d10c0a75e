/*
 * Derives the card rail from the workspace and turns clicks and menu choices back into workspace
 * calls. Building rows takes three passes: one row per card, then qualifiers for shared titles,
 * then tooltips, which need the finished qualifiers. All passes rely on row i standing for card i
 * of the workspace. Nothing is cached here, so rows and menus show the state at the moment of the
 * call.
 */
#include "TolvanUI/models/workspace/RailPlan.h"

#include <algorithm>
#include <map>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/models/workspace/CardChips.h"

namespace tolvan::ui::RailPlan {

namespace {

// What a card works on, in its header chip's words; none for a card that
// works on nothing (its chip is only the date it was opened).
QString railQualifier(const WorkspaceCard& card, const CardChipLookups& lookups) {
    // Goes through the same chips as the card header, so the rail and the header word a card's
    // subject alike.
    const CardChips chips = CardChips::of(card.model(), card.openedAt(), lookups);
    if (!chips.detail || chips.detail->kind == DetailChip::Kind::Date) return {};
    return chips.detail->text;
}

// Rows (in the order of the workspace's cards) that share a title are
// qualified when what they work on differs: the same log twice stays as it
// is, a log of master in two repositories names each one.
void qualifySameTitles(const DeckWorkspace& workspace, std::vector<RailRow>& rows, const CardChipLookups& lookups) {
    // Titles A, B, A give A: [0, 2] and B: [1]. The indexes serve both the rows and the
    // workspace's cards, so rows must not be reordered or filtered before this runs.
    std::map<QString, std::vector<std::size_t>> byTitle;
    for (std::size_t i = 0; i < rows.size(); ++i) byTitle[rows[i].title].push_back(i);
    for (const auto& [title, indexes] : byTitle) {
        if (indexes.size() < 2) continue;
        std::vector<QString> qualifiers;
        for (const std::size_t i : indexes) qualifiers.push_back(railQualifier(*workspace.cards()[i], lookups));
        // One differing qualifier is enough to mark the whole group: with x, x, y all three rows
        // are qualified, the two x rows included. A card that works on nothing takes part with an
        // empty text.
        if (std::all_of(qualifiers.begin(), qualifiers.end(),
                        [&](const QString& q) { return q == qualifiers.front(); }))
            continue;
        for (std::size_t k = 0; k < indexes.size(); ++k) rows[indexes[k]].qualifier = qualifiers[k];
    }
}

}  // namespace

std::vector<RailRow> rows(const DeckWorkspace& workspace, const CardChipLookups* lookups) {
    std::vector<RailRow> out;
    const auto active = workspace.activeCard();
    int number = 0;
    for (const auto& card : workspace.cards()) {
        RailRow row;
        row.id = card->id();
        row.number = ++number;
        row.kind = card->model().kind();
        row.symbol = card->symbolName();
        row.title = card->model().title();
        row.selected = active && active->id() == row.id;
        // With no split the optional is empty and equals no id, so no row is marked.
        row.split = workspace.splitId() == row.id;
        if (row.split) row.splitToolTip = QStringLiteral("In the split column.");
        row.flagged = card->flagged();
        row.indented = card->origin().has_value();
        out.push_back(std::move(row));
    }
    // Has to come before the tooltip loop, which appends the qualifier to the title.
    if (lookups) qualifySameTitles(workspace, out, *lookups);
    for (std::size_t i = 0; i < out.size(); ++i) {
        RailRow& row = out[i];
        row.toolTip = row.title;
        if (!row.qualifier.isEmpty()) row.toolTip += QStringLiteral(" · ") + row.qualifier;
        if (const auto& origin = workspace.cards()[i]->origin())
            row.toolTip += QStringLiteral("\n↰ ") + QString::fromStdString(origin->label);
    }
    return out;
}

// An id without an open card gives an empty menu. Otherwise the split item comes first, in one of
// two forms, and Reopen comes last, present only while a closed card is kept.
std::vector<RailMenuItem> menu(const DeckWorkspace& workspace, const Uuid& id) {
    using A = RailMenuItem::Action;
    std::vector<RailMenuItem> items;
    const auto card = workspace.card(id);
    if (!card) return items;
    if (workspace.splitId() == id) items.push_back({A::CloseSplit, QStringLiteral("Close Split"), true});
    else items.push_back({A::OpenInSplit, QStringLiteral("Open in Split"), workspace.cards().size() >= 2});
    items.push_back({A::ToggleFlag, card->flagged() ? QStringLiteral("Unflag") : QStringLiteral("Flag"), true});
    items.push_back({A::Separator, {}, true});
    items.push_back({A::Close, QStringLiteral("Close"), true});
    if (!workspace.closing().closed().empty())
        items.push_back({A::Reopen, QStringLiteral("Reopen ") + workspace.closing().closed().back().title, true});
    return items;
}

void click(DeckWorkspace& workspace, const Uuid& id, bool alternate) {
    if (!workspace.isOpen(id)) return;
    // Alt+click on the card that is already in the split column only focuses it, so a repeated
    // Alt+click does not rearrange the columns.
    if (!alternate || workspace.splitId() == id) workspace.setFocusedId(id);
    else workspace.split(id);
}

void run(DeckWorkspace& workspace, const Uuid& id, RailMenuItem::Action action) {
    using A = RailMenuItem::Action;
    const auto card = workspace.card(id);
    if (!card) return;
    switch (action) {
        case A::CloseSplit: workspace.setSplitId(std::nullopt); break;
        case A::OpenInSplit: workspace.split(id); break;
        case A::ToggleFlag: card->setFlagged(!card->flagged()); break;
        case A::Close: workspace.closing().closeCards({id}); break;
        case A::Reopen:
        case A::Separator: break;
    }
}

}  // namespace tolvan::ui::RailPlan
