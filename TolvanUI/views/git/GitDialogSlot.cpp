#include "TolvanUI/views/git/GitDialogSlot.h"

#include <QDialog>

namespace tolvan::ui {

void GitDialogSlot::refresh() {
    close();
    if (make_) shown_ = make_(generation_);
}

void GitDialogSlot::close() {
    ++generation_;  // the closing dialog's answer is not current any more
    QPointer<QDialog> old = shown_;
    shown_ = nullptr;
    if (old) old->done(QDialog::Rejected);
}

void GitDialogSlot::forget() {
    ++generation_;
    shown_ = nullptr;
}

}  // namespace tolvan::ui
