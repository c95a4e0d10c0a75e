#include "TolvanUI/views/editor/CompletingField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kCompletingFieldRows = 8;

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

    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(popup_);
    list_->setFont(PartPaint::font(12, QFont::Normal, true));
    list_->setUniformItemSizes(true);
    list_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list_);
    // Keys typed while the list is open reach the popup window first; the
    // field reads them there and passes on what the list does not use.
    popup_->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { acceptEntry(list_->row(item)); });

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

bool CompletingField::popupVisible() const { return popup_->isVisible(); }

QStringList CompletingField::entryTexts() const {
    QStringList texts;
    for (int i = 0; i < list_->count(); ++i) texts << list_->item(i)->text();
    return texts;
}

void CompletingField::completeNow() {
    if (!complete_) return;
    result_ = complete_(text(), cursorPosition());
    list_->clear();
    const bool typed = result_.range.length > 0;
    if (result_.entries.empty() || (!typed && !result_.eager)) {
        closePopup();
        return;
    }
    for (const SQLCompletion::Entry& entry : result_.entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), list_);
        if (!entry.detail.empty()) item->setToolTip(QString::fromStdString(entry.detail).toHtmlEscaped());
    }
    list_->setCurrentRow(0);
    const int rowHeight = list_->sizeHintForRow(0);
    const int rows = std::min<int>(kCompletingFieldRows, list_->count());
    popup_->resize(std::max(width(), 220), rowHeight * rows + 4);
    popup_->move(mapToGlobal(QPoint(0, height())));
    if (!popup_->isVisible()) popup_->show();
}

void CompletingField::closePopup() {
    if (popup_->isVisible()) popup_->hide();
}

void CompletingField::acceptEntry(int index) {
    if (index < 0 || std::size_t(index) >= result_.entries.size()) return;
    const auto accepted = FieldCompletion::accept(text(), result_.range, result_.entries[std::size_t(index)]);
    closePopup();
    setText(accepted.text);
    setCursorPosition(accepted.caret);
}

bool CompletingField::popupKey(QKeyEvent* event) {
    if (!popupVisible()) return false;
    switch (event->key()) {
    case Qt::Key_Up:
        list_->setCurrentRow(std::max(0, list_->currentRow() - 1));
        return true;
    case Qt::Key_Down:
        list_->setCurrentRow(std::min(list_->count() - 1, list_->currentRow() + 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        acceptEntry(list_->currentRow());
        return true;
    case Qt::Key_Escape:
        closePopup();
        return true;
    default: return false;
    }
}

void CompletingField::keyPressEvent(QKeyEvent* event) {
    if (popupKey(event)) return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT submitted();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool CompletingField::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == popup_ || watched == list_) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!popupKey(key)) {
            // Typing goes on in the field with the list open.
            QLineEdit::keyPressEvent(key);
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) closePopup();
        }
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void CompletingField::focusOutEvent(QFocusEvent* event) {
    // The list's own window takes the focus while it shows; any other leave closes it.
    if (event->reason() != Qt::PopupFocusReason) closePopup();
    QLineEdit::focusOutEvent(event);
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
