/*
 * A click pops up the menu, whose aboutToShow signal refills it through rebuild, and each action
 * passes its kind to choose. The connection's name comes from a callback asked on each rebuild, so
 * it is never stored here.
 */
#include "TolvanUI/views/window/AddCardMenu.h"

#include <QMenu>

#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

AddCardMenu::AddCardMenu(FramePanels& panels, ConnectionName connectionName, Handler handler, QWidget* parent)
    : IconButton(QStringLiteral("plus"), QStringLiteral("Add Card"), parent),
      panels_(&panels),
      connectionName_(std::move(connectionName)),
      handler_(std::move(handler)) {
    setObjectName(QStringLiteral("addCardMenu"));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("addCardEntries"));
    // A disabled entry's tool tip says why it cannot be chosen.
    menu_->setToolTipsVisible(true);
    connect(menu_, &QMenu::aboutToShow, this, &AddCardMenu::rebuild);
    connect(this, &QAbstractButton::clicked, this, [this] { menu_->popup(mapToGlobal(QPoint(0, height() + 2))); });
    // Fills the menu at once, so menu() has entries before the first opening.
    rebuild();
}

void AddCardMenu::rebuild() {
    // Clearing also deletes the actions the menu owns, so repeated rebuilds do not pile up
    // entries.
    menu_->clear();
    const std::optional<QString> connection = connectionName_ ? connectionName_() : std::nullopt;
    const QColor tint = Palette::color(PaletteRole::Secondary, this);
    for (const AddCardEntry& entry : AddCardEntries::cards(connection)) {
        QAction* action = menu_->addAction(IconSet::icon(entry.symbol, tint, 16),
                                           QString(entry.title).replace(u'&', QStringLiteral("&&")));
        action->setObjectName(entry.title);
        action->setToolTip(entry.help);
        action->setStatusTip(entry.help);
        // Copied out because entry is only a loop reference, while the action fires later.
        const CardKind kind = entry.kind;
        connect(action, &QAction::triggered, this, [this, kind] { choose(kind); });
    }
}

void AddCardMenu::choose(CardKind kind) {
    if (const std::optional<QString> seed = AddCardEntries::paletteSeed(kind)) {
        // The guarded pointer turns null once the panels are destroyed; the choice then does
        // nothing and does not reach the handler.
        if (panels_) panels_->openPalette(*seed);
        return;
    }
    if (handler_) handler_(kind);
}

}  // namespace tolvan::ui
