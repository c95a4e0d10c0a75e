#pragma once
// One row per card kind: what every part of the window says of a kind, its
// badge word, switcher letter, symbol, colour, heights and add-card entry,
// in one place, so the badge, the rail, the switcher, the palette, the deck
// and the add-card menu read the row instead of a switch of their own. A new
// kind is a new row. Plain data; any thread.

#include <array>
#include <optional>

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/runtime/PaletteItem.h"
#include "TolvanUI/models/runtime/PaletteRole.h"

namespace tolvan::ui {

// How tall a card may be dragged; a kind without a range has no handle.
struct HeightRange {
    double min = 240;
    double max = 900;
    bool operator==(const HeightRange&) const = default;
};

// The add-card menu's help for a kind: "<sentence> (<key of command> <prefix>)."
struct AddCardHelp {
    const char* sentence = "";
    const char* command = "";
    const char* prefix = "";  // the palette prefix typed after the key, if any
};

struct CardKindRow {
    CardKind kind;
    CardBody::Kind body;     // the stored body that makes a card of this kind
    const char* title;       // the add-card menu's title
    const char* word;        // the badge ("TABLE")
    char16_t letter;         // the switcher's icon letter
    const char* symbol;      // the icon; a file card's follows its file
    PaletteRole role;        // badges, rail, switcher and sidebar tabs
    PaletteItem::Tone tone;  // the palette's entry for a card of this kind
    double height;           // a new card's height in the stack
    std::optional<HeightRange> resize;
    std::optional<AddCardHelp> add;  // none: not offered by the add-card menu
};

// In CardKind's order.
const std::array<CardKindRow, 7>& cardKindRows();
const CardKindRow& cardKindRow(CardKind kind);

}  // namespace tolvan::ui
