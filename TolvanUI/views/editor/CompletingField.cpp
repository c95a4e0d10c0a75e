#include "TolvanUI/views/editor/CompletingField.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

PaletteRole completingFieldRole(FieldTokenKind kind) {
    switch (kind) {
        case FieldTokenKind::Attribute: return PaletteRole::SyntaxVariable;
        case FieldTokenKind::Table: return PaletteRole::SyntaxType;
        case FieldTokenKind::Keyword: return PaletteRole::SyntaxKeyword;
    }
    return PaletteRole::Ink;
}

}  // namespace

CompletingField::CompletingField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setFont(PartPaint::font(12, QFont::Normal, true));
    popup_ = new CompletionPopup(this);
    connect(this, &QLineEdit::textEdited, this, [this] { completeNow(); });
    connect(this, &QLineEdit::textChanged, this, [this] { recolor(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { recolor(); });
}

CompletingField::~CompletingField() = default;

void CompletingField::setIdentifiers(FieldIdentifiers identifiers, SQLDialect dialect) {
    identifiers_ = std::move(identifiers);
    dialect_ = dialect;
    recolor();
}

bool CompletingField::popupVisible() const { return popup_->isOpen(); }

QStringList CompletingField::entryTexts() const { return popup_->entryTexts(); }

// In a field a space also opens the list, and an accepted column gets one
// space, so what may follow it is offered at once.
void CompletingField::completeNow() { popup_->offer(true, true, complete_); }

void CompletingField::closePopup() { popup_->dismiss(); }

void CompletingField::keyPressEvent(QKeyEvent* event) {
    // The list, while it shows, has taken its keys before they get here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT submitted();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CompletingField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolor();
}

void CompletingField::recolor() {
    if (coloring_) return;
    coloring_ = true;
    spans_ = FieldCompletion::identifierSpans(text(), identifiers_, dialect_);
    // A line edit draws per-range formats only as input-method attributes,
    // placed relative to the cursor; they are sent again after every change.
    QList<QInputMethodEvent::Attribute> attributes;
    const bool dark = Palette::isDark(this);
    for (const auto& span : spans_) {
        QTextCharFormat format;
        format.setForeground(Palette::color(completingFieldRole(span.kind), dark));
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, span.start - cursorPosition(),
                                                   span.length, format);
    }
    QInputMethodEvent formats(QString(), attributes);
    QCoreApplication::sendEvent(this, &formats);
    coloring_ = false;
}

}  // namespace tolvan::ui
