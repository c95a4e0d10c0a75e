/*
 * Lays out a title, an optional key cap and a button that opens a menu of the options. The label
 * function turns a value into text for both the button and the menu. A pick in the menu goes
 * through setSelection, which renames the button and rebuilds the check marks, and is then
 * announced; setSelection called from outside sends no signal.
 */
#include "TolvanUI/views/design/buttons/PartPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/marks/KeyCap.h"

namespace tolvan::ui {

PartPicker::PartPicker(const QString& title, const std::optional<QString>& key,
                       std::vector<std::vector<QVariant>> groups, Label label, QWidget* parent)
    : QWidget(parent), groups_(std::move(groups)), label_(std::move(label)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* name = new QLabel(title, this);
    name->setTextFormat(Qt::PlainText);
    name->setFont(PartPaint::font(12));
    layout->addWidget(name);
    if (key) layout->addWidget(new KeyCap(*key, this));
    layout->addStretch(1);
    layout->addSpacing(6);
    button_ = new PartButton(QString(), PartButton::Look::Neutral, this);
    button_->setChevron(true);
    layout->addWidget(button_);
    menu_ = new QMenu(this);
    menu_->setSeparatorsCollapsible(false);  // an empty group still gets its divider
    connect(menu_, &QMenu::aboutToShow, this, &PartPicker::rebuildMenu);
    connect(button_, &QAbstractButton::clicked, this,
            [this] { menu_->popup(button_->mapToGlobal(QPoint(0, button_->height()))); });
    // Fills the menu ahead of its first opening. The button stays without text until setSelection
    // is called.
    rebuildMenu();
}

void PartPicker::setSelection(const QVariant& value) {
    selection_ = value;
    // Qt reads a single ampersand as a mnemonic mark, so it is doubled here and made single again
    // when PartButton paints: R&D is stored as R&&D.
    button_->setText(label_(value).replace(QLatin1Char('&'), QStringLiteral("&&")));
    rebuildMenu();
}

void PartPicker::rebuildMenu() {
    menu_->clear();
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (g > 0) menu_->addSeparator();
        for (const QVariant& option : groups_[g]) {
            QString text = label_(option);
            QAction* action = menu_->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setCheckable(true);
            action->setChecked(option == selection_);
            connect(action, &QAction::triggered, this, [this, option] {
                if (option == selection_) return;  // the checked item leaves the selection as it is
                // Stored before the signal, so a receiver that asks for selection() gets the new
                // value.
                setSelection(option);
                Q_EMIT selectionChanged(option);
            });
        }
    }
}

}  // namespace tolvan::ui
