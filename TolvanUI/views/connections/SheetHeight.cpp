#include "TolvanUI/views/connections/SheetHeight.h"

#include <algorithm>

#include <QLayout>

#include "TolvanUI/views/design/PartForm.h"
#include "TolvanUI/views/design/PartSheet.h"

namespace tolvan::ui {

void SheetHeight::fit(PartSheet& sheet, PartForm& form) {
    QWidget* page = form.widget();
    // Hidden rows leave the layouts only once they are asked again.
    for (QLayout* layout : page->findChildren<QLayout*>()) layout->activate();
    page->adjustSize();
    // Wrapped texts need the width they get to tell their height.
    const int width = sheet.width();
    const int pageHeight =
        page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    form.setMinimumHeight(std::max(pageHeight, page->sizeHint().height()));
    QLayout* outer = sheet.layout();
    outer->activate();
    const int wanted = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : 0;
    sheet.resize(width, std::max(wanted, sheet.minimumSizeHint().height()));
}

}  // namespace tolvan::ui
