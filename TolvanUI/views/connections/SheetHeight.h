#pragma once
// Grows a sheet to the whole height of its form, wrapped texts included,
// instead of letting the form scroll; only a form taller than the sheet's
// cap scrolls. GUI thread only.

namespace tolvan::ui {

class PartForm;
class PartSheet;

class SheetHeight {
public:
    static void fit(PartSheet& sheet, PartForm& form);
    static void fit(PartSheet& sheet, PartForm& form, int maxHeight);
};

}  // namespace tolvan::ui
