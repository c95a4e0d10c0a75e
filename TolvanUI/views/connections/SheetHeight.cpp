#include "TolvanUI/views/connections/SheetHeight.h"

#include <algorithm>

#include <QLayout>
#include <QWidget>

#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

namespace tolvan::ui {

void SheetHeight::fit(PartSheet& sheet, PartForm& form) { fit(sheet, form, QWIDGETSIZE_MAX); }

void SheetHeight::fit(PartSheet& sheet, PartForm& form, int maxHeight) {
    QWidget* page = form.widget();
    // Hidden rows leave the layouts only once they are asked again.
    for (QLayout* layout : page->findChildren<QLayout*>()) layout->activate();
    page->adjustSize();
    // Wrapped texts need the width they get to tell their height.
    const int width = sheet.width();
    const int pageHeight = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    form.setMinimumHeight(std::max(pageHeight, page->sizeHint().height()));
    QLayout* outer = sheet.layout();
    outer->activate();
    const auto wanted = [&] {
        const int forWidth = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : 0;
        return std::max(forWidth, sheet.minimumSizeHint().height());
    };
    int height = wanted();
    if (height > maxHeight) {
        // Above the cap the form gives up the rest and scrolls.
        form.setMinimumHeight(std::max(0, form.minimumHeight() - (height - maxHeight)));
        outer->activate();
        height = std::min(wanted(), maxHeight);
    }
    sheet.resize(width, height);
}

}  // namespace tolvan::ui
