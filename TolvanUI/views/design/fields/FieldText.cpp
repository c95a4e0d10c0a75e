#include "TolvanUI/views/design/fields/FieldText.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "TolvanUI/models/runtime/RefText.h"

namespace tolvan::ui {
namespace {

// Where the field is scrolled to when nobody edits it: its start, or its end
// for a ref whose end tells it apart (the parent mark of "<hash>^").
void fieldTextPlaceCursor(QLineEdit& field) {
    field.setCursorPosition(RefText::endsWithAncestorMark(field.text()) ? static_cast<int>(field.text().size()) : 0);
}

class FieldTextHome : public QObject {
public:
    explicit FieldTextHome(QLineEdit* field) : QObject(field) { field->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A field being destroyed loses its focus too, by then no line edit
        // any more: there is nothing to place.
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            fieldTextPlaceCursor(*field);
        return false;
    }
};

}  // namespace

void FieldText::show(QLineEdit& field, const QString& text) {
    if (field.text() != text) field.setText(text);
    else if (field.hasFocus()) return;
    fieldTextPlaceCursor(field);
}

void FieldText::showStartWhenLeft(QLineEdit& field) { new FieldTextHome(&field); }

}  // namespace tolvan::ui
