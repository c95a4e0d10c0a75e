/*
 * Keeps a line edit showing the start of its text, both when the text is set and when focus
 * leaves.
 */
#include "TolvanUI/views/design/FieldText.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace tolvan::ui {
namespace {

class FieldTextHome : public QObject {
public:
    // The field owns the filter and frees it.
    explicit FieldTextHome(QLineEdit* field) : QObject(field) { field->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A popup, such as the context menu, takes focus briefly, so the cursor stays.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            static_cast<QLineEdit*>(watched)->setCursorPosition(0);
        return false;
    }
};

}  // namespace

void FieldText::show(QLineEdit& field, const QString& text) {
    if (field.text() != text) field.setText(text);
    else if (field.hasFocus()) return;
    field.setCursorPosition(0);
}

void FieldText::showStartWhenLeft(QLineEdit& field) { new FieldTextHome(&field); }

}  // namespace tolvan::ui
