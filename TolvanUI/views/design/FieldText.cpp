#include "TolvanUI/views/design/FieldText.h"

#include <QLineEdit>

namespace tolvan::ui {

void FieldText::show(QLineEdit& field, const QString& text) {
    if (field.text() != text) field.setText(text);
    else if (field.hasFocus()) return;
    field.setCursorPosition(0);
}

}  // namespace tolvan::ui
