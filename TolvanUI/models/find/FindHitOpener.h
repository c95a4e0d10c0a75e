#pragma once
// Opens a find-in-files hit: the file's card (an open card of that root and
// path is focused, else a new one is placed), with its caret at the hit's
// line and column once the text is there. In a split, a card this adds
// stands beside the card that was active before; a file already open is only
// focused. GUI thread only.

#include <cstdint>

#include <QString>

#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan::ui {

class AppModel;

class FindHitOpener {
public:
    static void open(AppModel& model, const SymbolHit& hit, bool split);
    // The offset of 1-based `line` and 0-based `column` in `text`, the
    // column kept within its line and the line within the text.
    static qsizetype offsetOf(const QString& text, std::int64_t line, std::int64_t column);
};

}  // namespace tolvan::ui
