/*
 * Shows the commits it is given as a list whose rows open on a click and offer a context menu.
 * Setting commits only passes them to the row model; the delegate reads the same model to paint,
 * and clicks and menus look the commit up there by row number. Opening goes through the card
 * model, copying through the system service.
 */
#include "TolvanUI/views/diff/CommitRows.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/DiffPartActions.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/diff/CommitRowsDelegate.h"
#include "TolvanUI/views/diff/CommitRowsModel.h"

namespace tolvan::ui {

CommitRows::CommitRows(DiffCardModel& diff, Services services, QWidget* parent)
    : QListView(parent), diff_(diff), services_(services) {
    // The delegate gives every row the same size, so the view need not measure each one.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking and the hover attribute make the view repaint as the pointer moves, which the
    // delegate's hover fill relies on.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    viewport()->setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    rows_ = new CommitRowsModel(this);
    setModel(rows_);
    // The delegate's callback holds the clock by reference, so the clock has to outlive the view.
    Clock& clock = services_.clock;
    delegate_ = new CommitRowsDelegate(
        *rows_, [&clock] { return clock.wallNow(); }, this);
    setItemDelegate(delegate_);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
}

void CommitRows::setCommits(std::vector<GitCommit> commits) { rows_->setCommits(std::move(commits)); }

QRect CommitRows::rowRect(int row) const { return visualRect(rows_->index(row)); }

void CommitRows::openRow(int row) {
    if (const GitCommit* commit = rows_->commitAt(row)) DiffPartActions::openCommit(diff_, *commit);
}

void CommitRows::fillMenu(QMenu& menu, int row) {
    const GitCommit* commit = rows_->commitAt(row);
    if (!commit) return;
    // The menu stays open while events run, and setCommits() may replace the rows meanwhile. The
    // actions therefore keep a copy of the commit, not the pointer or the row number.
    const GitCommit shown = *commit;
    QPointer<CommitRows> self(this);
    SystemActions& system = services_.system;
    connect(menu.addAction(QStringLiteral("Open Commit")), &QAction::triggered, this, [self, shown] {
        if (self) DiffPartActions::openCommit(self->diff_, shown);
    });
    connect(menu.addAction(QStringLiteral("Copy Hash")), &QAction::triggered, this,
            [&system, hash = QString::fromStdString(shown.hash)] { system.copyText(hash); });
    connect(menu.addAction(QStringLiteral("Copy Subject")), &QAction::triggered, this,
            [&system, subject = QString::fromStdString(shown.subject)] { system.copyText(subject); });
}

void CommitRows::contextMenuEvent(QContextMenuEvent* event) {
    // Mouse menus come from the viewport, in its coordinates.
    const QModelIndex index = indexAt(event->pos());
    // A click below the last row hits no index and opens no menu.
    if (!index.isValid()) return;
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(*menu, index.row());
    menu->popup(event->globalPos());
}

}  // namespace tolvan::ui
