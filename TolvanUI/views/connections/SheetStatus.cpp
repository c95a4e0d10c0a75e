#include "TolvanUI/views/connections/SheetStatus.h"

#include <algorithm>

#include <QBoxLayout>
#include <QLabel>

#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

namespace tolvan::ui {

bool SheetStatus::show(PartSheet& sheet, const std::optional<QString>& error) {
    QLabel* label = sheet.statusLabel();
    const QString text = error.value_or(QString());
    if (label->text() == text) return false;
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A long failure keeps its first two lines, read from the top; the
    // slot's height is fixed, so the sheet can make room for it.
    const bool wraps = label->fontMetrics().horizontalAdvance(text) > std::max(1, label->width());
    label->setAlignment(Qt::AlignLeft | (wraps ? Qt::AlignTop : Qt::AlignVCenter));
    label->setFixedHeight((wraps ? 2 : 1) * label->fontMetrics().lineSpacing());
    label->setMinimumWidth(1);
    // The failure takes the room the buttons leave, not a narrow column.
    if (auto* bar = qobject_cast<QBoxLayout*>(label->parentWidget()->layout())) bar->setStretchFactor(label, 4);
    PartTone::setTone(label, PartTone::Error);
    sheet.setStatus(text);
    label->setToolTip(text.toHtmlEscaped());
    return true;
}

}  // namespace tolvan::ui
