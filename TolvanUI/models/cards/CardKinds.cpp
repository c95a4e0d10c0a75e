/*
 * Builds two tables once, on first use, and answers every lookup from them: pointers to the kinds'
 * registrations, and copies of their rows. The second is filled from the first, so asking for the
 * rows builds both.
 */
#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {
namespace {

// Each kind's registration at its CardKind value.
std::array<const CardKindModel*, kCardKindCount> registeredKinds() {
    std::array<const CardKindModel*, kCardKindCount> kinds{};
// Placed by the row's third column, so the order of the included rows does not matter; an index no
// row names would stay null, and registeredRows dereferences every slot.
#define TOLVAN_CARD_KIND(payload, wire, window) kinds[window] = &cardKindModel<CardBody::payload>();
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
    return kinds;
}

std::array<CardKindRow, kCardKindCount> registeredRows() {
    std::array<CardKindRow, kCardKindCount> rows{};
    for (std::size_t at = 0; at < kCardKindCount; ++at) rows[at] = cardKindModels()[at]->row;
    return rows;
}

}  // namespace

const std::array<const CardKindModel*, kCardKindCount>& cardKindModels() {
    static const auto kinds = registeredKinds();
    return kinds;
}

// The registrations stand in CardKind's order, so a kind is its index.
const CardKindModel& cardKindModelOf(CardKind kind) {
    const auto at = static_cast<std::size_t>(kind);
    // A value outside the enum reads as Note instead of running past the array; a negative one
    // becomes a huge size_t and is caught too.
    return *cardKindModels()[at < kCardKindCount ? at : static_cast<std::size_t>(CardKind::Note)];
}

const std::array<CardKindRow, kCardKindCount>& cardKindRows() {
    static const auto rows = registeredRows();
    return rows;
}

const CardKindRow& cardKindRow(CardKind kind) {
    const auto at = static_cast<std::size_t>(kind);
    return cardKindRows()[at < kCardKindCount ? at : static_cast<std::size_t>(CardKind::Note)];
}

}  // namespace tolvan::ui
