/*
 * Turns the updater's current notice into a message box and tells the updater when the user is
 * done with it. Each noticeChanged signal runs present(), which drops a box still on screen and
 * builds one from the notice, if there is one. When a box finishes, its notice is cleared, so the
 * two end together.
 */
#include "TolvanUI/views/settings/UpdateNoticeDialog.h"

#include <QPushButton>

#include "TolvanUI/models/settings/Updater.h"

namespace tolvan::ui {

UpdateNoticeDialog::UpdateNoticeDialog(Updater& updater, SystemActions& system, ParentWindow parent, QObject* owner)
    : QObject(owner), updater_(updater), system_(system), parent_(std::move(parent)) {
    connect(&updater_, &Updater::noticeChanged, this, &UpdateNoticeDialog::present);
}

// The box may be parented to a window instead of this object, so it is deleted here; if it is
// already gone, the QPointer is null and the delete does nothing.
UpdateNoticeDialog::~UpdateNoticeDialog() { delete dialog_.data(); }

void UpdateNoticeDialog::present() {
    if (dialog_) {
        // The old dialog goes without acting; its finished() must not clear
        // the notice that replaces it.
        dialog_->disconnect(this);
        dialog_->deleteLater();
    }
    const auto& notice = updater_.notice();
    if (!notice) return;
    auto* box = new QMessageBox(parent_ ? parent_() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Software Update"));
    box->setTextFormat(Qt::PlainText);
    box->setText(notice->text);
    box->setIcon(notice->kind == UpdateNotice::Kind::Failed ? QMessageBox::Warning : QMessageBox::Information);
    QPushButton* open = nullptr;
    // Both conditions are needed: a Newer notice without a page gets the plain OK box, and open
    // stays null, so finishing it opens nothing.
    if (notice->kind == UpdateNotice::Kind::Newer && notice->page) {
        box->setInformativeText(
            QStringLiteral("Tolvanbox does not install updates itself: the release's page has "
                           "the new build."));
        open = box->addButton(QStringLiteral("Open Page"), QMessageBox::AcceptRole);
        box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        box->setDefaultButton(open);
    } else {
        box->addButton(QMessageBox::Ok);
    }
    // dialog_ is emptied before clearNotice(), so if clearing signals noticeChanged, present()
    // runs again without touching the box that is just finishing.
    connect(box, &QMessageBox::finished, this, [this, box, open] {
        if (open && box->clickedButton() == open) updater_.openNoticePage(system_);
        dialog_.clear();
        updater_.clearNotice();
    });
    dialog_ = box;
    box->open();
}

}  // namespace tolvan::ui
