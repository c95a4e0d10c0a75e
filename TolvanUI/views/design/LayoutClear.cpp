/*
 * Takes the first item until none is left; takeAt hands over ownership, so each item is freed
 * here.
 */
#include "TolvanUI/views/design/LayoutClear.h"

#include <QLayout>
#include <QWidget>

namespace tolvan::ui {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace tolvan::ui
