#include "TolvanUI/views/connections/SheetStatus.h"

#include <QLabel>

#include "TolvanUI/views/design/PartSheet.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

void SheetStatus::show(PartSheet& sheet, const std::optional<QString>& error) {
    QLabel* label = sheet.statusLabel();
    const QString text = error.value_or(QString());
    if (label->text() == text) return;
    label->setWordWrap(true);
    label->setMaximumHeight(2 * label->fontMetrics().lineSpacing());
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setMinimumWidth(1);
    PartTone::setTone(label, PartTone::Error);
    sheet.setStatus(text);
    label->setToolTip(text.toHtmlEscaped());
}

}  // namespace tolvan::ui
