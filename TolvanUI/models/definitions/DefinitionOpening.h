#pragma once
// Opening one symbol answer in a project window: the file card that shows
// its file is focused (or a new one opened after the card it came from),
// the caret goes to the answer's line and column, and the name is selected
// there when the text still holds it. Every road to a definition ends here:
// go to definition, the palette's symbols, find in files and Git's
// definition links. GUI thread only.

#include <QCoroTask>

#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan::ui {

class CardLookup;
class CardModel;
class FileCardModel;

namespace DefinitionOpening {

// Waits for an unloaded card's text: a check every 50 ms, at most 200.
inline constexpr int kLoadWaitMs = 50;
inline constexpr int kLoadWaits = 200;

void openDefinition(CardLookup& cards, const SymbolHit& hit, const CardModel* from);
// Moves the card's caret to the answer; the name is selected on the
// editor's next reveal (RevealSelection) when the text there is the name.
void reveal(FileCardModel& card, const SymbolHit& hit);
// The label of an answer on the card it opens: container::name or name.
std::string originLabel(const SymbolHit& hit);

}  // namespace DefinitionOpening

}  // namespace tolvan::ui
