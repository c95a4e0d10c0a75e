#include "TolvanUI/views/diff/RefField.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStringListModel>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/diff/RefMenuItems.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/design/fields/FieldText.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

RefField::RefField(QString placeholder, bool pseudo, Refs refs, QWidget* parent)
    : QWidget(parent), refs_(std::move(refs)), pseudo_(pseudo) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, 0, kPadding - 4, 0);
    row->setSpacing(2);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setFont(PartPaint::font(12, QFont::Normal, true));
    field_->setPlaceholderText(placeholder);
    field_->setMinimumWidth(kMinWidth);
    field_->setMaximumWidth(kMaxWidth);
    // A plain field: no box of its own, only its text on the chrome.
    QPalette plain = field_->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(plain);
    connect(field_, &QLineEdit::returnPressed, this, &RefField::committed);
    row->addWidget(field_, 1);

    // Filled before the completer reads the edit, so the first letter
    // already filters the refs of this moment.
    connect(field_, &QLineEdit::textEdited, this, &RefField::fillSuggestions);
    suggestions_ = new QStringListModel(this);
    completer_ = new QCompleter(suggestions_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setFilterMode(Qt::MatchContains);
    completer_->setMaxVisibleItems(12);
    field_->setCompleter(completer_);
    // Return on a suggestion completes the field and then reaches it as its
    // own Return; a click has no Return, so it picks.
    connect(completer_->popup(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { pick(index.data().toString()); });

    button_ = new IconButton(QStringLiteral("chevron.down"), QStringLiteral("Branches and tags"), this);
    button_->setFixedSize(16, 16);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    menu_ = new QMenu(this);
    connect(menu_, &QMenu::aboutToShow, this, &RefField::fillMenu);
    connect(button_, &IconButton::clicked, this,
            [this] { menu_->popup(button_->mapToGlobal(QPoint(0, button_->height()))); });
}

QString RefField::text() const { return field_->text(); }

void RefField::setText(const QString& text) { FieldText::show(*field_, text); }

void RefField::pick(const QString& text) {
    FieldText::show(*field_, text);
    // As Return: whoever listens to the field, and `committed`, sees it once.
    Q_EMIT field_->returnPressed();
}

void RefField::fillMenu() {
    const std::vector<GitRef> refs = refs_ ? refs_() : std::vector<GitRef>{};
    MenuBarBuilder::fill(menu_, RefMenuItems::items(refs, pseudo_), [this](const QString& text) { pick(text); });
}

void RefField::fillSuggestions() {
    const QStringList names = RefMenuItems::suggestions(refs_ ? refs_() : std::vector<GitRef>{}, pseudo_);
    if (names != suggestions_->stringList()) suggestions_->setStringList(names);
}

void RefField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PartPaint::fieldChrome(painter, QRectF(rect()), false, Palette::isDark(this));
}

}  // namespace tolvan::ui
