#pragma once
// Opens a find-in-files hit through the window's definition opening: the
// file's card (an open card of that root and path is focused, else a new one
// is placed), with its caret at the hit's line and column once the text is
// there and the matched word selected. In a split, a card this adds stands
// beside the card that was active before; a file already open is only
// focused. GUI thread only.

#include <optional>

#include <QString>

#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan::ui {

class CardLookup;

class FindHitOpener {
public:
    static void open(CardLookup& cards, const SymbolHit& hit, bool split);
    // Opens the file at `hit` as `open` does, then has its editor find
    // `find` from there: the lines a search found but did not list.
    static void openToFind(CardLookup& cards, const SymbolHit& hit, const std::optional<QString>& find);
};

}  // namespace tolvan::ui
