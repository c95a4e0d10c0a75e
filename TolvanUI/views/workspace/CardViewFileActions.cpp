/*
 * Lays out a spinner and four buttons in one row and sets their look from the plan handed to
 * present(). The plan is copied and kept, so a later click or the save key hands FileHeaderActions
 * the plan last shown. All parts start hidden and the save key starts unset, so nothing can be
 * triggered before the first present().
 */
#include "TolvanUI/views/workspace/CardViewFileActions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/views/design/commands/CommandKeys.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/workspace/CardViewSymbols.h"

namespace tolvan::ui {
namespace {

QKeySequence fileSaveSequence() { return chordKeySequence(FileHeaderPlan::saveKey()); }

// A hidden button keeps its old symbol, help and tint; the next shown look overwrites them all.
void presentFileAction(IconButton* button, const FileActionButton& look) {
    button->setVisible(look.shown);
    if (!look.shown) return;
    button->setSymbol(look.symbol);
    button->setHelp(look.help);
    button->setEnabled(look.enabled);
    button->setTint(look.tint);
}

}  // namespace

// The click handlers use the card and preferences by reference, so both must outlive this widget.
CardViewFileActions::CardViewFileActions(CardModel& card, Prefs& prefs, QWidget* parent)
    : QWidget(parent), card_(card), prefs_(prefs) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    spinner_ = new MiniSpinner(this);
    view_ = new CardViewIconButton(QString(), QString(), this);
    wrap_ = new CardViewIconButton(QString(), QString(), this);
    discard_ = new CardViewIconButton(QString(), QString(), this);
    save_ = new CardViewIconButton(QString(), QString(), this);
    // The casts give every element the type QWidget*, without which the loop's list type cannot be
    // deduced.
    for (QWidget* w : {spinner_, static_cast<QWidget*>(view_), static_cast<QWidget*>(wrap_),
                       static_cast<QWidget*>(discard_), static_cast<QWidget*>(save_)}) {
        row->addWidget(w);
        w->hide();
    }
    // The key stays with the window but acts only while set, that is while
    // this card is the active one and Save is offered.
    saveKey_ = new QAction(this);
    saveKey_->setShortcutContext(Qt::WindowShortcut);
    // A QAction's shortcut works only once the action belongs to a widget.
    addAction(saveKey_);

    connect(view_, &QAbstractButton::clicked, this, [this] { FileHeaderActions::flipView(prefs_, plan_); });
    connect(wrap_, &QAbstractButton::clicked, this, [this] { FileHeaderActions::flipWraps(prefs_); });
    connect(discard_, &QAbstractButton::clicked, this, [this] { FileHeaderActions::discard(card_, plan_); });
    connect(save_, &QAbstractButton::clicked, this, [this] { FileHeaderActions::save(card_, plan_); });
    connect(saveKey_, &QAction::triggered, this, [this] { FileHeaderActions::save(card_, plan_); });
}

void CardViewFileActions::present(const FileHeaderPlan& plan, bool active) {
    plan_ = plan;
    setVisible(!plan.empty);
    spinner_->setVisible(plan.spinner);
    presentFileAction(view_, plan.viewSwitch);
    presentFileAction(wrap_, plan.wrap);
    presentFileAction(discard_, plan.discard);
    presentFileAction(save_, plan.save);
    // Clearing the key on inactive cards matters because two window-wide actions with the same
    // sequence are ambiguous to Qt, and then neither triggers. With two file cards offering Save,
    // only the active one holds the key.
    saveKey_->setShortcut(active && plan.save.shown ? fileSaveSequence() : QKeySequence());
}

}  // namespace tolvan::ui
