/*
 * Draws the two kinds of row from data read once in their constructors, and reports what the user
 * asks for through a signal or callbacks. Neither row changes any storage itself. A header's fold
 * state is fixed: toggled only tells the owner, which has to build a new header to show the other
 * state. A root row likewise needs replacing when its figures change.
 */
#include "TolvanUI/views/settings/StorageRootRows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanUI/models/settings/StorageTexts.h"
#include "TolvanUI/views/design/marks/Pill.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The small secondary style: 11 pixels, muted.
QLabel* storageRowsSmall(const QString& text) {
    return HostPalette::label(text, 11, HostPalette::Tone::Secondary, false, QFont::Normal);
}

QLabel* storageRowsName(const QString& text) {
    return HostPalette::label(text, 13, HostPalette::Tone::Primary, false, QFont::Normal);
}

}  // namespace

StorageGroupHeader::StorageGroupHeader(const StorageGroup& group, bool expanded, QWidget* parent)
    : QWidget(parent), expanded_(expanded) {
    setObjectName(QStringLiteral("group:") + group.title);
    setCursor(Qt::PointingHandCursor);
    // The header is a plain widget, so it must ask for focus to be reached with Tab; without that
    // keyPressEvent would get no keys.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(group.title);
    setAccessibleDescription(expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* chevron = new QLabel;
    chevron->setPixmap(IconSet::icon(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                     Palette::color(PaletteRole::Secondary, this), 10)
                           .pixmap(10, 10));
    line->addWidget(chevron);
    line->addWidget(storageRowsName(group.title));
    if (group.open) line->addWidget(new Pill(QStringLiteral("Open"), Palette::color(PaletteRole::Green, this), false));
    line->addStretch(1);
    QLabel* summary = storageRowsSmall(StorageTexts::rootSummary(group.roots));
    summary->setObjectName(QStringLiteral("summary"));
    line->addWidget(summary);
}

void StorageGroupHeader::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Only a release inside the header counts, so pressing and then dragging off it cancels the
    // click.
    if (rect().contains(event->position().toPoint())) Q_EMIT toggled();
}

void StorageGroupHeader::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Space and both Enter keys do what a click does and stop here. Other keys go to the base
        // class, which lets them travel on to the parent.
        Q_EMIT toggled();
        return;
    }
    QWidget::keyPressEvent(event);
}

StorageRootRow::StorageRootRow(const IndexUsage& usage, Clock::WallTime now, Actions actions, QWidget* parent)
    : QWidget(parent) {
    const QString name = QString::fromStdString(usage.name);
    setObjectName(QStringLiteral("root:") + QString::fromStdString(usage.root));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(8);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(storageRowsName(name));
    if (!usage.exists)
        title->addWidget(new Pill(QStringLiteral("Gone"), Palette::color(PaletteRole::Amber, this), false));
    if (const auto details = StorageTexts::rootDetails(usage, now)) {
        QLabel* label = storageRowsSmall(*details);
        label->setObjectName(QStringLiteral("details"));
        title->addWidget(label);
    }
    title->addStretch(1);
    lines->addLayout(title);
    // The text comes from the same function as the group's summary, given a list of one root.
    QLabel* summary = storageRowsSmall(StorageTexts::rootSummary({usage}));
    summary->setObjectName(QStringLiteral("summary"));
    lines->addWidget(summary);
    row->addLayout(lines, 1);

    // QToolButton::setMenu does not take ownership, so the row is the menu's parent and frees it.
    menu_ = new QMenu(this);
    QAction* free = menu_->addAction(QStringLiteral("Free Memory"));
    free->setObjectName(QStringLiteral("freeMemory"));
    free->setEnabled(usage.isLoaded());
    // The callback is copied into the lambda, because actions is gone once the constructor
    // returns. An empty callback makes the entry do nothing.
    connect(free, &QAction::triggered, this, [run = actions.freeMemory] {
        if (run) run();
    });
    // A root that is gone has nothing to index again, so the entry is left out instead of greyed.
    if (usage.exists) {
        QAction* rebuild = menu_->addAction(QStringLiteral("Rebuild"));
        rebuild->setObjectName(QStringLiteral("rebuild"));
        connect(rebuild, &QAction::triggered, this, [run = actions.rebuild] {
            if (run) run();
        });
    }
    menu_->addSeparator();
    QAction* clear = menu_->addAction(QStringLiteral("Clear…"));
    clear->setObjectName(QStringLiteral("clear"));
    // Clear also works on a root that is not loaded, as long as it has a cache. A gone root with
    // 4096 cache bytes and nothing loaded offers Clear, a greyed Free Memory and no Rebuild.
    clear->setEnabled(usage.isLoaded() || usage.cacheBytes != 0);
    connect(clear, &QAction::triggered, this, [run = actions.clear] {
        if (run) run();
    });

    button_ = new QToolButton;
    button_->setObjectName(QStringLiteral("actions"));
    button_->setText(QStringLiteral("…"));
    button_->setAutoRaise(true);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    button_->setMenu(menu_);
    button_->setAccessibleName(QStringLiteral("Actions for ") + name);
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

}  // namespace tolvan::ui
