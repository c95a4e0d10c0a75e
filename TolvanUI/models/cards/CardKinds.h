#pragma once
// One registration per card kind (a row of CardKindRows.inc), defined in the
// kind's own folder (`models/<kind>/<Kind>CardKind.cpp`): what every part of
// the window says of a kind, its badge word, switcher letter, symbol, colour,
// heights and add-card entry, how a stored body of the kind opens as a card
// model, how a stored card of it is titled and what its add-card command
// does. The badge, the rail, the switcher, the palette, the deck, the
// add-card menu, the command dispatcher and the card factory read the
// registration instead of a switch of their own. Plain data; any thread.

#include <array>
#include <memory>
#include <optional>

#include <QString>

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

// The add-card menu's entry for a kind: "<sentence> (<key of command> <prefix>)."
// Choosing it opens the palette seeded with the prefix when there is one (the
// card's content is picked there), else runs the command, which adds the card
// at once.
struct AddCardHelp {
    const char* sentence = "";
    const char* command = "";
    const char* prefix = "";  // the palette prefix typed after the key, if any
    int place = 0;            // the entry's place in the menu, from the top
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

class CardLookup;
class CardOpeners;
class SchemaReads;

// What a kind's models are built with: the window's card openers, its cards
// (with the box's calls and the clock) and its connections' schemas, all
// outliving every card model of the window.
struct CardKindWindow {
    CardOpeners& openers;
    CardLookup& cards;
    SchemaReads& schemas;
};

struct CardKindModel {
    CardKindRow row;
    // The model a stored body of the kind opens as (nullptr when it cannot);
    // none: the window's wiring installs the kind's builder, else the card
    // shows its stored body.
    std::unique_ptr<CardModel> (*build)(const CardBody& body, const CardKindWindow& window) = nullptr;
    // The title of a card shown as its stored body; none: the kind's wire key.
    QString (*storedTitle)(const CardBody& body) = nullptr;
    // What the command of the kind's add-card entry does, where adding the
    // card needs only what the window hands its kinds: the command dispatcher
    // runs it for that command. None: the command is one of the dispatcher's
    // own (a SQL card first asks for a connection, a shell card has its own
    // opener).
    void (*add)(const CardKindWindow& window) = nullptr;
};

// One registration per row, defined by the kind's folder; a row without one
// does not link.
template <class Payload>
const CardKindModel& cardKindModel();
#define TOLVAN_CARD_KIND(payload, wire, window) \
    template <>                                 \
    const CardKindModel& cardKindModel<CardBody::payload>();
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND

// In CardKind's order.
const std::array<const CardKindModel*, kCardKindCount>& cardKindModels();
const CardKindModel& cardKindModelOf(CardKind kind);
const std::array<CardKindRow, kCardKindCount>& cardKindRows();
const CardKindRow& cardKindRow(CardKind kind);

}  // namespace tolvan::ui
