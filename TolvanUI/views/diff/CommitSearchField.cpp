/*
 * Wraps a frameless line edit in a painted field with a symbol and a clear button. Typing,
 * setText() and the clear button all end in the line edit's own textChanged, which updates the
 * button and is then passed on, so listeners need only one signal.
 */
#include "TolvanUI/views/diff/CommitSearchField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

CommitSearchField::CommitSearchField(QString placeholder, QString symbol, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The left margin of 7 + 10 + 5 = 22 pixels keeps the text clear of the symbol, which is
    // painted and not part of the layout.
    row->setContentsMargins(kPadding + kSymbolSide + kSpacing, 0, kPadding - 3, 0);
    row->setSpacing(kSpacing);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A plain field: no box of its own, only its text on the chrome.
    QPalette plain = field_->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(plain);
    field_->setFont(PartPaint::font(12));
    field_->setPlaceholderText(placeholder);
    row->addWidget(field_, 1);

    clear_ = new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Clear"), this);
    clear_->setFixedSize(kSymbolSide + 8, kSymbolSide + 8);
    clear_->setVisible(false);
    row->addWidget(clear_);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The button is updated before the signal goes out, so listeners find the field already
        // consistent.
        clear_->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(field_, &QLineEdit::returnPressed, this, &CommitSearchField::submitted);
    connect(clear_, &IconButton::clicked, this, [this] { field_->clear(); });
}

QString CommitSearchField::text() const { return field_->text(); }

void CommitSearchField::setText(const QString& text) {
    // Setting an equal text again would still move the cursor to the end and drop the selection
    // and undo history.
    if (field_->text() != text) field_->setText(text);
}

void CommitSearchField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    PartPaint::fieldChrome(painter, QRectF(rect()), false, dark);
    // Centres the symbol: (20 - 10) / 2 puts it 5 pixels from the top.
    const QRectF box(kPadding, (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide);
    painter.setRenderHint(QPainter::Antialiasing);
    IconSet::paint(painter, box, symbol_, Palette::color(PaletteRole::Secondary, dark));
}

}  // namespace tolvan::ui
