#include "TolvanUI/views/design/text/PlainMessageText.h"

#include <QLabel>
#include <QMessageBox>

namespace tolvan::ui {

void PlainMessageText::setInformative(QMessageBox& box, const QString& text) {
    box.setInformativeText(text);
    // The box makes the label for it on first use and keeps it; its own
    // format setting covers only the main text.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->objectName() != QLatin1String("qt_msgbox_informativelabel") && label->text() != text) continue;
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

}  // namespace tolvan::ui
