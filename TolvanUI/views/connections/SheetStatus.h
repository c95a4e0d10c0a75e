#pragma once
// A sheet's failure in its status slot: red, at most two lines, the whole
// text as the tool tip; nothing without one. True when the slot changed, so
// the sheet may need another height. GUI thread only.

#include <optional>

#include <QString>

namespace tolvan::ui {

class PartSheet;

class SheetStatus {
public:
    static bool show(PartSheet& sheet, const std::optional<QString>& error);
};

}  // namespace tolvan::ui
