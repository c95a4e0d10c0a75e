/*
 * Shows one row of text and buttons that SyncBar derives from the sync's conflict and read error.
 * A change of either requests a refresh, which rebuilds the row from the model's current state, so
 * the bar keeps no copy of that state. A click starts a task on the sync loop, except that
 * starting empty first opens a question whose answer arrives later.
 */
#include "TolvanUI/views/sync/SyncConflictBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "TolvanUI/models/sync/SyncBar.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"

namespace tolvan::ui {
namespace {

// The theme's amber warning colour at 12 %, until the window palette has one.
constexpr QRgb kSyncBarAmber = qRgb(0xE0, 0x9A, 0x1A);

}  // namespace

SyncConflictBar::SyncConflictBar(WorkspaceSync& sync, QWidget* parent) : QWidget(parent), sync_(&sync) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14));
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);  // the wording comes from the box
    text_->setWordWrap(true);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    row->addWidget(icon_);
    row->addWidget(text_, 1);
    row->addLayout(buttons_);
    setMinimumHeight(28);
    connect(sync_, &WorkspaceSync::syncConflictChanged, this, &SyncConflictBar::scheduleRefresh);
    connect(sync_, &WorkspaceSync::workspaceReadErrorChanged, this, &SyncConflictBar::scheduleRefresh);
    // Called last because it writes to the label and the button layout made above. This first call
    // is direct, so the bar is right before any signal arrives.
    refresh();
}

void SyncConflictBar::paintEvent(QPaintEvent*) {
    // A tint over whatever the window draws beneath, light or dark.
    QColor amber(kSyncBarAmber);
    // qRgb gives an opaque colour; the alpha turns it into a tint. Child widgets paint after their
    // parent, so the text and buttons lie on top of it.
    amber.setAlphaF(0.12);
    QPainter(this).fillRect(rect(), amber);
}

void SyncConflictBar::scheduleRefresh() {
    // Model signals arrive inside the model's own assignment: the bar reads
    // the model one turn later, once for a burst of changes.
    refreshOnce_.request();
}

void SyncConflictBar::refresh() {
    const SyncBar bar = SyncBar::of(sync_->syncConflict(), sync_->workspaceReadError());
    setVisible(bar.row != SyncBar::Row::None);
    text_->setText(bar.text);
    // An unreadable row is held to about two lines: with a line spacing of 16 that is 36 px. The
    // label is reused for every row, so the other rows must lift the limit again.
    text_->setMaximumHeight(bar.row == SyncBar::Row::Unreadable ? fontMetrics().lineSpacing() * 2 + 4
                                                                : QWIDGETSIZE_MAX);
    // Escaped so that tags in the text are not taken as markup.
    text_->setToolTip(bar.toolTip.toHtmlEscaped());
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The old buttons vanish at once, which is one more reason to refresh a turn after the
    // signal and not inside a click that caused it.
    while (QLayoutItem* item = buttons_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SyncBar::Button& choice : bar.buttons) {
        // A single & in a button's text marks a shortcut letter, so "A & B" must be given as "A &&
        // B" to show as written.
        auto* button = new QPushButton(QString(choice.title).replace(QLatin1Char('&'), QLatin1String("&&")), this);
        button->setToolTip(choice.toolTip.toHtmlEscaped());
        button->setAutoDefault(false);
        // Copied by value, as `bar` ends with this function while the click handler lives as long
        // as the button.
        const SyncBar::Action action = choice.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (!sync_) return;
            // The tasks run on their own; each guards itself with the hold and the epoch.
            switch (action) {
                case SyncBar::Action::Reload: {
                    // The handle is dropped at the end of the case; nothing here waits for the
                    // result.
                    auto task = sync_->loop().reloadRemoteWorkspace();
                    break;
                }
                case SyncBar::Action::Overwrite: {
                    auto task = sync_->loop().overwriteRemoteWorkspace();
                    break;
                }
                case SyncBar::Action::Retry: {
                    auto task = sync_->loop().retryWorkspaceRead();
                    break;
                }
                case SyncBar::Action::StartEmpty: askStartEmpty(); break;
            }
        });
        buttons_->addWidget(button);
    }
}

// Needs a live sync_, which the click handler has checked. An earlier question is closed first, so
// at most one is open.
void SyncConflictBar::askStartEmpty() {
    if (confirmation_) confirmation_->close();
    const SyncBar::Confirmation texts = SyncBar::startEmptyConfirmation(sync_->title());
    auto* box = new QMessageBox(QMessageBox::Warning, texts.title, texts.message, QMessageBox::NoButton, window());
    box->setWindowModality(Qt::WindowModal);
    // The box deletes itself, and the QPointer in confirmation_ then becomes null on its own.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    QPushButton* confirm = box->addButton(texts.confirm, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(texts.cancel, QMessageBox::RejectRole);
    // Replacing is never what Return or Escape does.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // open() returns at once, so the answer is handled here. Anything but a click on the confirm
    // button, such as Escape, starts nothing. sync_ is tested again because it may have gone while
    // the question was open.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        if (box->clickedButton() == confirm && sync_) auto task = sync_->loop().startEmptyWorkspace();
    });
    confirmation_ = box;
    box->open();
}

}  // namespace tolvan::ui
